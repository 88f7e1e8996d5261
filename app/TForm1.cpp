// The main window. Handlers keep the names of the commands they carry out; those of the page
// hand it to the page session, the others work on the window itself.
#include "app/TForm1.h"

#include "ColMemo/qt/TColorMemo.h"
#include "app/check/qt/CheckList.h"
#include "app/controls/qt/HintLabel.h"
#include "app/controls/qt/LinkLabel.h"
#include "app/desktop/qt/AppTitle.h"
#include "app/desktop/qt/Desktop.h"
#include "app/desktop/qt/SettingsFile.h"
#include "app/desktop/qt/WindowPlacement.h"
#include "app/liveview/qt/LiveView.h"
#include "app/liveview/qt/ViewSettings.h"
#include "app/page/qt/PageSession.h"
#include "app/panes/qt/PaneCodec.h"
#include "app/panes/qt/PaneText.h"
#include "app/site/qt/SiteTools.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStyle>
#include <QWindow>

namespace scrivlet {

namespace {

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Open Recent's list, newest first.
const QString RecentKey = QStringLiteral("recent/files");

QRect PlaceOnScreens(const QRect& stored) {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    const QScreen* primary = QGuiApplication::primaryScreen();
    return PlaceWindow(stored, areas, primary ? primary->availableGeometry() : QRect(),
                       QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight));
}

} // namespace

TForm1::TForm1(AppFiles files, QStringList arguments, std::shared_ptr<Desktop> desktop,
               QWidget* parent)
    : QMainWindow(parent), FFiles(std::move(files)), FArguments(std::move(arguments)),
      FDesktop(std::move(desktop)) {
    InstallAccessibleNames(AppTitle);
    if (!FArguments.isEmpty() && FArguments.constFirst() == QLatin1String("--open")) {
        FArguments.removeFirst();
        FOpenAnyKind = true;
    }
    CreateControls();
    Session = std::make_unique<PageSession>(this, input, output, FFiles, FDesktop);
    // The last of Tools: its items act on the session.
    Site = new SiteTools(ToolsMenu, this, FDesktop, Session.get());
    connect(Session.get(), &PageSession::PageShown, this, &TForm1::EnableResultButtons);
    // Once the flow that brought the page has ended: its folder is set by then.
    connect(Session.get(), &PageSession::PageShown, this, &TForm1::PageShown, Qt::QueuedConnection);
    connect(Session.get(), &PageSession::SourceLoaded, this, &TForm1::ShowSourceHint);
    connect(AsciiSafeAction, &QAction::toggled, this,
            [this](bool on) { Session->AsciiSafePages = on; });
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::ShowWholeWindow() {
    // Wide enough for the whole bar: the maker's link gives way first in a narrow window, and
    // the designed width leaves it no room with today's fonts.
    const int withLink = minimumSizeHint().width() - Panel1->minimumSizeHint().width() +
                         Panel1->sizeHint().width() + Label1->sizeHint().width();
    if (width() < withLink)
        resize(withLink, height());
    ShowWhole(*this);
}

void TForm1::MakeLiveView() {
    if (Live)
        return;
    Live = new LiveView(
        output,
        [this] {
            return LiveView::Page{PaneText(*output->document()), Session->PageFolder()};
        },
        [this](const QUrl& url) { FDesktop->OpenUrl(url); }, ViewSplitter);
    Live->hide();
    ViewSplitter->addWidget(Live);
    setTabOrder(output, Live);
}

void TForm1::UpdateSideVisibility() {
    // Half the width each, the first time the side opens.
    if (ViewSplitter->sizes().value(1) == 0 && (Live && Live->isVisibleTo(this))) {
        const int w = ViewSplitter->width();
        ViewSplitter->setSizes({w / 2, w - w / 2, 0});
    }
}

void TForm1::LiveViewToggle(bool shown) {
    if (shown)
        MakeLiveView();
    if (!Live)
        return;
    Live->setVisible(shown);
    UpdateSideVisibility();
}

void TForm1::CheckPageClick() {
    if (!Findings) {
        Findings = new CheckList(output, ViewSplitter);
        ViewSplitter->addWidget(Findings);
        connect(output, &QPlainTextEdit::textChanged, Findings, &CheckList::MarkOutOfDate);
        setTabOrder(Live ? static_cast<QWidget*>(Live) : output, Findings);
    }
    RunCheck();
    Findings->show();
    if (ViewSplitter->sizes().constLast() == 0) {
        QList<int> sizes = ViewSplitter->sizes();
        const int w = ViewSplitter->width();
        sizes.last() = w / 3;
        sizes.first() = std::max(0, sizes.first() - w / 3);
        ViewSplitter->setSizes(sizes);
    }
}

void TForm1::RunCheck() {
    bool proposed = false;
    const QString folder = Session->FolderToCheck(proposed);
    Findings->Check(BytesFromPane(PaneText(*output->document())), folder,
                    proposed ? CheckList::Folder::Proposed : CheckList::Folder::Own,
                    Session->Converted() ? PageAuthor::Converter : PageAuthor::User);
}

void TForm1::PageShown() {
    if (Live)
        Live->PageReplaced();
    // The findings of the page before would point into this one.
    if (Findings && Findings->isVisibleTo(this))
        RunCheck();
    else if (Findings)
        Findings->clear();
}

void TForm1::PrintRenderedClick(bool toPdf) {
    MakeLiveView();
    PrintRenderedPage(*Live, this, toPdf);
}

void TForm1::ReadSettings() {
    WindowSettings defaults;
    defaults.OpenFolder = QDir::homePath();
    defaults.SaveFolder = QDir::homePath();
    WindowSettings s = SettingsFile(FFiles.Settings).Read(defaults);
    FFirstPlacement = !s.PlaceStored;
    FStoredPosition = s.Geometry.topLeft();
    // Placed at the size the window will take: never below what its controls need.
    s.Geometry.setSize(s.Geometry.size().expandedTo(minimumSizeHint()));
    s.Geometry = PlaceOnScreens(s.Geometry);
    FDesignedGeometry = s.Geometry;
    move(s.Geometry.topLeft());
    resize(s.Geometry.size());
    Session->OpenFolder = s.OpenFolder;
    PageState page = Session->Page();
    page.Folder = s.SaveFolder;
    Session->SetCurrentPage(page);
    AsciiSafeAction->setChecked(s.AsciiSafePages);
    if (const QString refused = Site->Take(s); !refused.isEmpty())
        ShowStatus(refused);
    if (SettingsFile(FFiles.Settings).Usable())
        Session->RecentFiles =
            QSettings(FFiles.Settings, QSettings::IniFormat).value(RecentKey).toStringList();

    const ViewSettings view =
        SettingsFile(FFiles.Settings).Usable() ? ReadViewSettings(FFiles.Settings) : ViewSettings{};
    if (view.Shown)
        LiveViewAction->setChecked(true);
    if (!view.Sizes.isEmpty()) {
        QList<int> sizes = view.Sizes;
        while (sizes.size() < ViewSplitter->count())
            sizes << 0;
        ViewSplitter->setSizes(sizes);
    }
}

void TForm1::WriteSettings() {
    SettingsFile file(FFiles.Settings);
    WindowSettings s;
    // A minimized or maximized window would come back at that size as a normal one; only a
    // changed page option is kept then, beside what was stored.
    const bool normal =
        !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    if (!normal) {
        s = file.Read(WindowSettings{});
        const bool recentKept =
            !file.Usable() ||
            QSettings(FFiles.Settings, QSettings::IniFormat).value(RecentKey).toStringList() ==
                Session->RecentFiles;
        WindowSettings now = s;
        Site->Store(now);
        if (s.AsciiSafePages == AsciiSafeAction->isChecked() && recentKept &&
            s.PageForm == now.PageForm && s.TemplateFile == now.TemplateFile)
            return;
    } else {
        s.Geometry = PlaceToStore(frameGeometry(), FStoredPosition,
                                  WindowPositionKnown(QGuiApplication::platformName()));
        s.OpenFolder = Session->OpenFolder;
        s.SaveFolder = Session->Page().Folder;
    }
    s.AsciiSafePages = AsciiSafeAction->isChecked();
    Site->Store(s);
    // A run that never showed the live view leaves its keys as they were.
    QVariantMap viewKeys;
    if (Live && normal)
        viewKeys = ViewSettingsKeys({Live->isVisibleTo(this), ViewSplitter->sizes()});
    // A file that never had the list gets no section for it.
    if (!Session->RecentFiles.isEmpty() ||
        (file.Usable() && QSettings(FFiles.Settings, QSettings::IniFormat).contains(RecentKey)))
        viewKeys.insert(RecentKey, Session->RecentFiles);
    // A settings file that cannot be written must not keep the window from closing.
    if (!file.Write(s, viewKeys))
        FDesktop->ReportError(this, QStringLiteral("Cannot save the settings to %1:\n%2.")
                                        .arg(Native(FFiles.Settings), file.ErrorString()));
}

void TForm1::FormCreate() {
    ReadSettings();

    setAcceptDrops(true);
    // The recovered page and the command-line file come once the window shows (StartUp): a
    // question needs the window behind it, a large file takes a while, and the user should see
    // the window and the progress meanwhile.
    Panel1->setFixedHeight(20);
}

bool TForm1::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        if (!FOuterSizeFixed) {
            // The stored size is the outer one; take the frame off once it is known.
            FOuterSizeFixed = true;
            const QSize frame = frameGeometry().size() - geometry().size();
            if ((frame.width() > 0 || frame.height() > 0) && size() == FDesignedGeometry.size())
                resize(FDesignedGeometry.size() - frame);
        }
        // The window manager's frame is known from the first activation on.
        if (FFirstPlacement) {
            ShowWholeWindow();
            FFirstPlacement = false;
        }
    }
    // The first showing stands for the first activation: Qt reports one at every return to
    // the window, and none at all where no window manager runs.
    if (e->type() == QEvent::Show && !FActivated) {
        FActivated = true;
        QMetaObject::invokeMethod(this, &TForm1::StartUp, Qt::QueuedConnection);
    }
    return QMainWindow::event(e);
}

void TForm1::StartUp() {
    // Where no activation follows the showing (no window manager), the frame Qt knows now is
    // the one there is.
    if (FFirstPlacement)
        ShowWholeWindow();
    Session->StartUp(FArguments.isEmpty() ? std::nullopt : std::optional(FArguments.constFirst()),
                     FOpenAnyKind, [this] { WaitUntilExposed(*this); });
}

void TForm1::EnableResultButtons() {
    SaveB->setEnabled(true);
    bCopy->setEnabled(true);
    Preview->setEnabled(true);
}

void TForm1::OpenFClick() {
    Session->OpenFile();
}

void TForm1::Button1Click() {
    Session->Convert();
}

void TForm1::ReopenWithEncoding() {
    Session->ReopenWithEncoding();
}

void TForm1::bCopyClick() {
    Session->Copy();
}

void TForm1::SaveBClick() {
    Session->Save();
}

void TForm1::PreviewClick() {
    Session->Preview();
}

void TForm1::Label1Click() {
    // Any other failure goes untold; a desktop that can open nothing at all is worth a word.
    if (!FDesktop->OpenUrl(QUrl::fromUserInput(Label1->text())))
        if (const QString missing = FDesktop->MissingOpener(); !missing.isEmpty())
            FDesktop->Warn(this, missing);
}

void TForm1::HelpRequested() {
    if (!QFileInfo::exists(FFiles.HelpPage)) {
        FDesktop->ReportError(
            this, QStringLiteral("Cannot open the help page %1:\n%2.")
                      .arg(Native(FFiles.HelpPage), QStringLiteral("No such file or directory")));
        return;
    }
    if (!FDesktop->OpenUrl(QUrl::fromLocalFile(FFiles.HelpPage))) {
        const QString missing = FDesktop->MissingOpener();
        FDesktop->ReportError(
            this, QStringLiteral("Cannot open the help page %1:\n%2")
                      .arg(Native(FFiles.HelpPage),
                           missing.isEmpty() ? QStringLiteral("No program opened it.") : missing));
    }
}

bool TForm1::WriteResultFile(const QString& fileName) {
    return Session->WriteResultFile(fileName);
}

void TForm1::WMDropFiles(const QString& fileName) {
    Session->Drop(fileName);
}

void TForm1::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls() && e->mimeData()->urls().constFirst().isLocalFile())
        e->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* e) {
    const QList<QUrl> urls = e->mimeData()->urls();
    if (urls.isEmpty() || !urls.constFirst().isLocalFile())
        return;
    e->acceptProposedAction();
    WMDropFiles(urls.constFirst().toLocalFile());
}

void TForm1::closeEvent(QCloseEvent* e) {
    if (!Session->MaybeSave()) {
        e->ignore();
        return;
    }
    Session->Closed();
    WriteSettings();
    e->accept();
}

} // namespace scrivlet
