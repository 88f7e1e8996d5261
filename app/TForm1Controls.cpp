// The main window's controls: the panes, the button bar and the Tools menu, laid out as the
// window's design fixes them.

#include "app/TForm1.h"

#include "ColMemo/qt/TColorMemo.h"
#include "app/SourceMemo.h"
#include "app/commands/qt/MarkupMenu.h"
#include "app/commands/qt/PageTools.h"
#include "app/controls/qt/HintLabel.h"
#include "app/controls/qt/LinkLabel.h"
#include "app/convert/MakerAddress.h"
#include "app/desktop/qt/Desktop.h"
#include "app/desktop/qt/WindowPlacement.h"
#include "app/layout/ResultPaneRules.h"
#include "app/page/qt/PageSession.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace scrivlet {

namespace {

// Builds the main window's widget tree, wires its signals to the TForm1 handlers, and runs the
// parts that change later: the recent-files menu, the status bar and the encoding hint. The
// constructor calls CreateControls before it makes the session, so code here reaches the session
// only through lambdas and handlers that run afterwards. CreateControls calls CreateTools midway,
// once the bar's panel exists, and then adds more items to the menu made there. ShowSourceHint and
// the window's height are tied through FHintGrowth, which remembers how much room the hint has
// taken.
QFont DesignFont(const QString& family, int pixels, bool bold = false) {
    QFont f;
    // Qt tries the families in order, so DejaVu Sans serves where the first is not installed.
    f.setFamilies({family, QStringLiteral("DejaVu Sans")});
    // A size in pixels does not follow the logical DPI, so the text keeps its proportion to
    // controls of fixed pixel height, such as the bar's buttons.
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

} // namespace

// The order of the steps matters. The window's font is set first because makeButton and
// CreateTools copy it with font(); Panel1 must exist before CreateTools puts its button there; and
// MarkupTools must exist before its actions go into the menu.
void TForm1::CreateControls() {
    setObjectName(QStringLiteral("Form1"));
    setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Splitter1 = new QSplitter(Qt::Vertical, central);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(3);
    Splitter1->setChildrenCollapsible(false);

    input = new SourceMemo(Splitter1);
    input->setObjectName(QStringLiteral("input"));
    input->setFont(DesignFont(QStringLiteral("Verdana"), 11));
    input->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    input->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    input->setToolTip(QStringLiteral("Write or Paste Text, or Drop Text File Here"));
    input->setAccessibleName(QStringLiteral("Source text"));
    input->setAccessibleDescription(input->toolTip());
    input->setAcceptDrops(false); // a dropped file goes to the window, not into the text

    output = new TColorMemo(Splitter1);
    output->setObjectName(QStringLiteral("output"));
    output->setFont(DesignFont(QStringLiteral("Verdana"), 13));
    // Refused here as in the source pane, so that the window's dropEvent gets the file.
    output->setAcceptDrops(false);
    output->setAccessibleName(QStringLiteral("Web page"));
    output->setAccessibleDescription(
        QStringLiteral("The page's HTML, to edit; the context menu inserts markup"));
    SetResultPaneRules(output->ColorRules());
    auto* markup =
        new MarkupMenu(output, this, [this](const QString& text) { FDesktop->Warn(this, text); });
    // The lambdas look Session up when they are called, as it is still null here; none of those
    // that use it may run before the constructor has set it.
    MarkupTools = new PageTools(output, markup, this, FDesktop,
                                {[this] { return Session->PageFolder(); },
                                 [this] { return Session->Page().Folder; },
                                 [this](const QString& text) { ShowStatus(text); }});

    // The result pane shares its place with the live view and the check list, both hidden
    // until asked for.
    ViewSplitter = new QSplitter(Qt::Horizontal, Splitter1);
    ViewSplitter->setObjectName(QStringLiteral("ViewSplitter"));
    ViewSplitter->setChildrenCollapsible(false);
    // This moves output out of Splitter1, its parent until now, and makes it the first entry.
    // CheckPageClick counts on that when it takes the check list's width from the first size.
    ViewSplitter->addWidget(output);

    // Both panes entered the splitter when they were created with it as parent. Adding them again
    // settles their order: the source pane is index 0 and the view splitter index 1, which the
    // stretch factors and sizes below go by.
    Splitter1->addWidget(input);
    Splitter1->addWidget(ViewSplitter);
    // Screen readers go through a widget's children in their stacking order; the splitter leaves
    // the result pane first, so put the source pane back in front of it.
    input->lower();
    // With factor 0 against 1, height gained by the window goes to the result pane.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({89, 1000});

    Panel1 = new QFrame(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setAutoFillBackground(true);
    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(2, 1, 3, 1);
    bar->setSpacing(4);

    // Compact buttons, as wide as their caption needs and at least their designed width.
    Panel1->setStyleSheet(QStringLiteral("QPushButton { padding: 0px 5px; }"));
    // Each button joins the bar as it is made, so the order of the calls below is the order in the
    // bar; the tab order differs and is set further down.
    const auto makeButton = [&](const char* name, const QString& caption, int width,
                                const QString& hint, bool enabled, void (TForm1::*handler)()) {
        auto* b = new QPushButton(caption, Panel1);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(font());
        // The caption is measured without its "&", which is not drawn, and in the font set just
        // above. The 12 covers the style sheet's padding of 5 on either side and 2 more: a caption
        // 50 wide with a designed width of 55 gives max(55, 62) = 62.
        b->setMinimumWidth(
            std::max(width, b->fontMetrics().horizontalAdvance(QString(caption).remove('&')) + 12));
        b->setFixedHeight(16);
        b->setToolTip(hint);
        b->setAccessibleDescription(hint);
        b->setEnabled(enabled);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        bar->addWidget(b);
        return b;
    };
    OpenF = makeButton("OpenF", QStringLiteral("Open &File"), 55,
                       QStringLiteral("Open a Text File, But you can Also Drop a File or Paste "
                                      "Text."),
                       true, &TForm1::OpenFClick);
    Button1 = makeButton("Button1", QStringLiteral("Make &Web Page"), 90,
                         QStringLiteral("Click to Convert from Text to HTML"), true,
                         &TForm1::Button1Click);
    // This button, SaveB and Preview start disabled, as there is no page yet; EnableResultButtons
    // turns them on when the session shows one.
    bCopy = makeButton("bCopy", QStringLiteral("&Copy Result"), 65,
                       QStringLiteral("Copy Result for Pasting into Other Programs"), false,
                       &TForm1::bCopyClick);
    SaveB = makeButton("SaveB", QStringLiteral("&Save Result"), 65,
                       QStringLiteral("Save Result as an HTML File"), false, &TForm1::SaveBClick);
    Preview = makeButton("Preview", QStringLiteral("Preview"), 45,
                         QStringLiteral("Click to Display Result in Your Browser"), false,
                         &TForm1::PreviewClick);

    // The local pointer keeps the LinkLabel type, which the connection to Activated needs, while
    // Label1 is a plain QLabel. The text is more than a caption: Label1Click opens it as an
    // address.
    auto* link = new LinkLabel(QString::fromLatin1(MakerHost.data(), MakerHost.size()), Panel1);
    Label1 = link;
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont([] {
        QFont f = DesignFont(QStringLiteral("Verdana"), 11, true);
        f.setUnderline(true);
        return f;
    }());
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // In a narrow window the buttons keep their room and the label gives way.
    Label1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Label1->setCursor(Qt::BusyCursor);
    Label1->setToolTip(QStringLiteral("Check for Updates"));
    Label1->setAccessibleName(Label1->text());
    Label1->setAccessibleDescription(Label1->toolTip());
    connect(link, &LinkLabel::Activated, this, &TForm1::Label1Click);
    // The only item in the bar with a stretch factor, so it takes the spare width and pushes Tools
    // to the end.
    bar->addWidget(Label1, 1);
    // Sets both Tools and ToolsMenu, which the lines below use. Items added here follow those of
    // CreateTools, and the constructor later appends the SiteTools items.
    CreateTools();
    bar->addWidget(Tools);
    ToolsMenu->addSeparator();
    ToolsMenu->addAction(MarkupTools->PictureAction);
    ToolsMenu->addAction(MarkupTools->LinkAction);
    RecentMenu = ToolsMenu->addMenu(QStringLiteral("Open &Recent"));
    RecentMenu->setObjectName(QStringLiteral("RecentMenu"));
    connect(RecentMenu, &QMenu::aboutToShow, this, &TForm1::FillRecentMenu);
    ToolsMenu->addAction(MarkupTools->EditSnippetsAction);
    ToolsMenu->addAction(MarkupTools->CloseTagsAction);
    // The folder's path includes the application's name, so that must be set before the window is
    // built. writableLocation only names the folder, which need not exist yet.
    MarkupTools->SnippetFileName =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
            .filePath(QStringLiteral("snippets.txt"));

    HintLine = new HintLabel(QStringLiteral("Encoding hint"), central);
    HintLine->setObjectName(QStringLiteral("EncodingHint"));
    HintLine->setWordWrap(true);
    HintLine->setContentsMargins(4, 2, 4, 2);
    HintLine->setFrameStyle(QFrame::StyledPanel);
    HintLine->setAutoFillBackground(true);
    // Palette roles instead of fixed colours let the hint follow the desktop's theme; the
    // background role is painted only because autofill is on.
    HintLine->setBackgroundRole(QPalette::ToolTipBase);
    HintLine->setForegroundRole(QPalette::ToolTipText);
    HintLine->hide();

    // Only the panes stretch; the hint and the bar get the height they ask for.
    column->addWidget(Splitter1, 1);
    column->addWidget(HintLine, 0);
    column->addWidget(Panel1, 0);
    setCentralWidget(central);

    // Each call puts its second widget right behind its first, so the chain is built from the
    // front. MakeLiveView and CheckPageClick later insert their panes after output in the same
    // way.
    setTabOrder(input, Button1);
    setTabOrder(Button1, bCopy);
    setTabOrder(bCopy, SaveB);
    setTabOrder(SaveB, OpenF);
    setTabOrder(OpenF, Preview);
    setTabOrder(Preview, output);
    setTabOrder(output, Label1); // the link and the menu last, after the layout's controls
    setTabOrder(Label1, Tools);

    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, &TForm1::HelpRequested);
}

// Runs on each aboutToShow, so a changed list needs no signal of its own. clear() deletes the
// items of the last opening, which the menu owns, and their connections go with them.
void TForm1::FillRecentMenu() {
    RecentMenu->clear();
    if (Session->RecentFiles.isEmpty())
        RecentMenu->addAction(QStringLiteral("(none)"))->setEnabled(false);
    for (qsizetype i = 0; i < Session->RecentFiles.size(); ++i) {
        // A copy, which the item's lambda captures: it runs long after this loop, when the list
        // may have changed.
        const QString name = Session->RecentFiles.at(i);
        // The first nine get access digits; "&" in a name is shown as it is.
        QString text = QDir::toNativeSeparators(name).replace(QLatin1Char('&'), "&&");
        // For the first entry "/tmp/a&b.txt" the text becomes "&1 /tmp/a&&b.txt" and shows as "1
        // /tmp/a&b.txt". The name goes in with the last arg(), so a "%1" inside it is not
        // replaced.
        if (i < 9)
            text = QStringLiteral("&%1 %2").arg(i + 1).arg(text);
        connect(RecentMenu->addAction(text), &QAction::triggered, this,
                [this, name] { Session->OpenRecent(name); });
    }
}

void TForm1::ShowStatus(const QString& text) {
    // Shown only while there is something to say: the layout has no status line of its own.
    if (!FStatusMade) {
        // The flag keeps the connection single however often a note is shown; the statusBar() call
        // below creates the bar on first use.
        FStatusMade = true;
        connect(statusBar(), &QStatusBar::messageChanged, this,
                [this](const QString& now) { statusBar()->setVisible(!now.isEmpty()); });
    }
    // After 10000 ms Qt clears the message and emits messageChanged with an empty text, and the
    // lambda above then hides the bar.
    statusBar()->showMessage(text, 10000);
    statusBar()->show();
}

// Needs Panel1 and the window's font in place. The items' handlers may use the session, as they
// run only once the window is built.
void TForm1::CreateTools() {
    ToolsMenu = new QMenu(this);
    ToolsMenu->setObjectName(QStringLiteral("ToolsMenu"));
    const auto add = [&](const QString& text, const QKeySequence& keys) {
        auto* action = ToolsMenu->addAction(text);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action); // the keys work with the menu closed
        return action;
    };
    LiveViewAction = add(QStringLiteral("&Live View"), Qt::Key_F9);
    LiveViewAction->setCheckable(true);
    // Connected to toggled, not triggered, so that ReadSettings opens the live view too when it
    // ticks the action with setChecked.
    connect(LiveViewAction, &QAction::toggled, this, &TForm1::LiveViewToggle);
    connect(add(QStringLiteral("&Check Page"), Qt::Key_F7), &QAction::triggered, this,
            &TForm1::CheckPageClick);
    ToolsMenu->addSeparator();
    // The lambda fixes the argument: connected directly, the signal's checked flag would arrive as
    // toPdf.
    connect(add(QStringLiteral("&Print Rendered Page..."),
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)),
            &QAction::triggered, this, [this] { PrintRenderedClick(false); });
    connect(add(QStringLiteral("Rendered Page as P&DF..."),
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D)),
            &QAction::triggered, this, [this] { PrintRenderedClick(true); });
    ToolsMenu->addSeparator();
    ReopenEncodingAction = add(QStringLiteral("Reopen with &Encoding\u2026"),
                               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    ReopenEncodingAction->setEnabled(false); // until a text file is in the source pane
    connect(ReopenEncodingAction, &QAction::triggered, this, &TForm1::ReopenWithEncoding);
    // Not connected here, since the session does not exist yet. The constructor connects it before
    // ReadSettings sets the stored tick, so that tick reaches the session.
    AsciiSafeAction =
        add(QStringLiteral("&ASCII-safe Pages"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    AsciiSafeAction->setCheckable(true);
    AsciiSafeAction->setToolTip(
        QStringLiteral("Write Every Character beyond ASCII as &#N;, So Pages Show Right under Any "
                       "Charset"));

    Tools = new QToolButton(Panel1);
    Tools->setObjectName(QStringLiteral("Tools"));
    // Named like the buttons beside it, with a key of its own (Alt+T).
    Tools->setText(QStringLiteral("&Tools"));
    Tools->setFont(font());
    Tools->setFixedHeight(16);
    // Its margins are narrower than the buttons': the designed bar at scale 2 still fits a
    // screen 440 points wide.
    Tools->setMinimumWidth(Tools->fontMetrics().horizontalAdvance(QStringLiteral("Tools")) + 8);
    Tools->setStyleSheet(QStringLiteral("QToolButton { padding: 0px 3px; } "
                                        "QToolButton::menu-indicator { image: none; }"));
    Tools->setMenu(ToolsMenu);
    // A click opens the menu at once, as the button has no action of its own.
    Tools->setPopupMode(QToolButton::InstantPopup);
    Tools->setFocusPolicy(Qt::StrongFocus);
    Tools->setToolTip(QStringLiteral("Live View (F9), Check Page (F7), printing the rendered "
                                     "page, Reopen with Encoding (Ctrl+Shift+E), ASCII-safe "
                                     "Pages (Ctrl+Shift+A)"));
    Tools->setAccessibleName(QStringLiteral("Tools"));
    Tools->setAccessibleDescription(Tools->toolTip());
    // F10 opens it, as it opens a menu bar elsewhere.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    menuKey->setContext(Qt::WindowShortcut);
    connect(menuKey, &QShortcut::activated, Tools, &QToolButton::showMenu);
}

// An empty encoding means there is nothing to suggest, and the hint goes away. Otherwise the hint
// is shown and any height the window gains is added to FHintGrowth. A window grown from 400 to 430
// stores 30; if the user then makes it 500 high, the next source without a hint brings it to 470,
// not back to 400.
void TForm1::ShowSourceHint(const QString& reason, const QString& encoding) {
    // Done before the early return: any loaded source can be read again, with a hint or without.
    ReopenEncodingAction->setEnabled(true);
    if (encoding.isEmpty()) {
        HintLine->hide();
        // A window the hint made taller gives the room back.
        if (FHintGrowth > 0) {
            // The layout must first let go of the hidden line, or the old minimum height could
            // hold the window at its present size.
            SettleLayouts();
            resize(width(), std::max(height() - FHintGrowth, minimumHeight()));
            FHintGrowth = 0;
        }
        return;
    }
    const int before = height();
    // All four strings go into one arg() call, so a "%2" in the file's name is not taken for a
    // placeholder.
    HintLine->ShowHint(
        QStringLiteral("%1 was read as Windows-1252, but %2. Tools \u25B8 Reopen with "
                       "Encoding\u2026 (%3) reads it as %4.")
            .arg(QFileInfo(Session->SourceFileName()).fileName(), reason,
                 ReopenEncodingAction->shortcut().toString(QKeySequence::NativeText), encoding));
    SettleLayouts();
    // Zero when the panes gave up the room and the window kept its height; a shorter hint after a
    // longer one must not count as negative growth.
    const int grown = std::max(0, height() - before);
    // Added up, because one hint can follow another without being hidden: 30 and then 15 more make
    // 45 to give back.
    FHintGrowth += grown;
    // Grown downwards, the window may now run below the screen's edge: it moves up instead.
    if (grown > 0)
        MoveOntoItsScreen(*this);
}

} // namespace scrivlet
