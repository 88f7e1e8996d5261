// Picture..., Link... and the markup keys of the result pane.
#include "app/commands/qt/PageTools.h"

#include "ColMemo/qt/TColorMemo.h"
#include "app/commands/LinkMarkup.h"
#include "app/commands/OpenElements.h"
#include "app/commands/UserSnippets.h"
#include "app/commands/qt/MarkupMenu.h"
#include "app/commands/qt/PaneEdit.h"
#include "app/commands/qt/PictureFile.h"
#include "app/desktop/qt/AppFiles.h"
#include "app/desktop/qt/Desktop.h"
#include "app/panes/qt/PaneText.h"
#include "app/panes/qt/WholeFile.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace scrivlet {

namespace {

// Gives an empty string when the clipboard's text is not a single address, so LinkClick can pass
// the result straight to the dialog without a case of its own.
QString ClipboardAddress() {
    const auto address = SingleAddress(U16(QGuiApplication::clipboard()->text()));
    return address ? FromU16(*address) : QString();
}

// Puts Text in place of the selection as one step and selects Length characters of it from
// Start, so typing replaces them.
void InsertSelecting(TColorMemo& pane, const std::u16string& text, std::size_t start,
                     std::size_t length) {
    // This leaves the caret just behind the inserted text, and the next lines rely on that to find
    // where the text begins.
    ReplaceSelectionAsStep(pane, FromU16(text));
    QTextCursor cursor = pane.textCursor();
    // Counted back from the end, so CR LF breaks before start, which the edit shortens to LF, do
    // not shift the result; from start on, the text must hold no CR LF for the count to be right.
    // With a text of 20, a start of 8 and the caret now at 120, from is 120 - 12 = 108, and a
    // length of 5 selects 108 to 113.
    const int from = cursor.position() - static_cast<int>(text.size() - start);
    cursor.setPosition(from);
    // The anchor stays at from and the caret ends up behind the selected part. A length of 0
    // selects nothing and just places the caret, which is how a snippet uses it.
    cursor.setPosition(from + static_cast<int>(length), QTextCursor::KeepAnchor);
    pane.setTextCursor(cursor);
}

} // namespace

// The menu is the parent, so it owns this object and deletes it along with itself; output and
// window are plain pointers that must stay valid for as long as the commands can run. A command is
// reached in two ways: a click on its item goes through triggered, a key in the pane goes through
// eventFilter and FKeys.
PageTools::PageTools(TColorMemo* output, MarkupMenu* menu, QWidget* window,
                     std::shared_ptr<Desktop> desktop, PageHooks hooks)
    : QObject(menu), FOutput(output), FWindow(window), FDesktop(std::move(desktop)),
      FHooks(std::move(hooks)) {
    menu->addSeparator();
    PictureAction = menu->addAction(QStringLiteral("P&icture\u2026"));
    PictureAction->setObjectName(QStringLiteral("PictureTool"));
    connect(PictureAction, &QAction::triggered, this, &PageTools::PictureClick);
    LinkAction = menu->addAction(QStringLiteral("Lin&k\u2026"));
    LinkAction->setObjectName(QStringLiteral("LinkTool"));
    connect(LinkAction, &QAction::triggered, this, &PageTools::LinkClick);
    SnippetsMenu = menu->addMenu(QStringLiteral("My &Snippets"));
    SnippetsMenu->setObjectName(QStringLiteral("MySnippets"));
    // Tied to the opening of the whole pop-up, not of the submenu, so the snippets are already in
    // place when the user gets to the submenu.
    connect(menu, &QMenu::aboutToShow, this, &PageTools::LoadSnippets);
    // This action and Close Tags are created and owned here but not added to the pop-up; whoever
    // shows them takes them from the public fields.
    EditSnippetsAction = new QAction(QStringLiteral("Edit &Snippets\u2026"), this);
    connect(EditSnippetsAction, &QAction::triggered, this, &PageTools::EditSnippetsClick);
    CloseTagsAction = new QAction(QStringLiteral("Close &Tags"), this);
    CloseTagsAction->setCheckable(true);
    CloseTagsAction->setToolTip(QStringLiteral("Typing </ Closes the Innermost Open Element"));
    // The function given here is what the pane's key runs. The triggered connection above serves
    // clicks on the item, so a command needs both.
    Bind(PictureAction, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I)},
         [this] { PictureClick(); });
    Bind(LinkAction, {QKeySequence(Qt::CTRL | Qt::Key_K)}, [this] { LinkClick(); });

    // The keys desktop editors share for these tags; the items keep their captions and places.
    const auto item = [menu](PopupItemId id, void (MarkupMenu::*click)()) {
        // Pairs an item of the pop-up with the method its key calls. The method is called
        // directly, not through the action, so the key does not depend on the state of the item.
        // Holding the bare menu pointer is fine because the menu is this object's parent.
        return std::pair{menu->Item(id),
                         std::function<void()>([menu, click] { (menu->*click)(); })};
    };
    const std::pair<std::pair<QAction*, std::function<void()>>, QList<QKeySequence>> keyed[] = {
        {item(PopupItemId::Bold, &MarkupMenu::BoldClick), {QKeySequence(Qt::CTRL | Qt::Key_B)}},
        {item(PopupItemId::Italics, &MarkupMenu::ItalicsClick),
         {QKeySequence(Qt::CTRL | Qt::Key_I)}},
        {item(PopupItemId::PUnder, &MarkupMenu::PUnderClick), {QKeySequence(Qt::CTRL | Qt::Key_U)}},
        {item(PopupItemId::br, &MarkupMenu::brClick),
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}},
        {item(PopupItemId::h5, &MarkupMenu::h5Click), {QKeySequence(Qt::CTRL | Qt::Key_5)}},
        {item(PopupItemId::pPara, &MarkupMenu::pParaClick), {QKeySequence(Qt::CTRL | Qt::Key_0)}},
        {item(PopupItemId::ulist, &MarkupMenu::ulistClick),
         {QKeySequence(Qt::SHIFT | Qt::Key_F12)}},
        {item(PopupItemId::Pol, &MarkupMenu::PolClick), {QKeySequence(Qt::Key_F12)}},
        {item(PopupItemId::PList, &MarkupMenu::PListClick),
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)}},
    };
    for (const auto& [shown, keys] : keyed)
        Bind(shown.first, keys, shown.second);
    // Both desktops' keys for going forward again, whichever the platform's theme binds.
    FKeys.push_back(
        {{QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
         [output] { output->redo(); }});
    output->installEventFilter(this);
}

PageTools::~PageTools() = default;

// Ties keys to an item for display and to a function for the pane. Only the constructor adds to
// FKeys, so pointers into it, as KeyFor hands out, stay good afterwards.
void PageTools::Bind(QAction* shown, QList<QKeySequence> keys, std::function<void()> run) {
    // The key is shown beside the item; the pane itself takes it (below), so it works whether
    // or not the item shows at the moment, and before the pane's own use of it (Ctrl+K).
    shown->setShortcuts(keys);
    // In this context the action's own shortcut answers only while a widget that holds the action
    // has the focus. With the focus in the pane it stays quiet, so the command does not run twice
    // or clash with the event filter.
    shown->setShortcutContext(Qt::WidgetShortcut);
    // Context menus may leave shortcuts out, depending on the platform; this asks for them to be
    // shown.
    shown->setShortcutVisibleInContextMenu(true);
    // The keys are moved away last, after the action has taken its copy; moved any earlier, the
    // item would get an empty list.
    FKeys.push_back({std::move(keys), std::move(run)});
}

// The event must be a ShortcutOverride or a KeyPress, as eventFilter makes sure, because the cast
// below is not checked. The first entry that holds the key wins, and null means the pane should
// treat the key as usual.
const PageTools::Key* PageTools::KeyFor(const QEvent* event) const {
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Return on the keypad is Enter, with the keypad's flag besides.
    const QKeySequence pressed(
        QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
    for (const Key& k : FKeys)
        if (k.Keys.contains(pressed))
            return &k;
    return nullptr;
}

// A bound key comes through here twice. Qt first asks with a ShortcutOverride whether the focused
// widget wants it; accepting that makes Qt deliver a KeyPress instead of firing a shortcut of the
// window, and the KeyPress then runs the command. While the pane is read-only, neither is touched
// and keys do what they do elsewhere.
bool PageTools::eventFilter(QObject* watched, QEvent* event) {
    // Keys only: the pane's other events include those of its own destruction, when it is no
    // longer a pane to ask anything of.
    const bool key = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (key && watched == FOutput && !FOutput->isReadOnly()) {
        if (event->type() == QEvent::ShortcutOverride && KeyFor(event)) {
            event->accept(); // the pane's, not the window's: it comes as a key press
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            if (const Key* k = KeyFor(event)) {
                k->Run();
                return true;
            }
            // The typed text is compared, not the key code, so this works on keyboard layouts
            // where the slash needs Shift or sits on another key. When CloseTag succeeds it has
            // put in the slash itself, so the key is swallowed; when it fails, the key goes on and
            // types a plain slash.
            if (CloseTagsAction->isChecked() &&
                static_cast<QKeyEvent*>(event)->text() == QLatin1String("/") && CloseTag())
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QString PageTools::AddressOf(const QString& file) {
    const QString folder = FHooks.PageFolder();
    if (!folder.isEmpty()) {
        // For a page folder /site/pages and a file /site/img/a.png this gives ../img/a.png, which
        // then goes through EscapedPath.
        const QString relative = QDir(folder).relativeFilePath(file);
        // Another drive has no relative way there.
        if (QDir::isRelativePath(relative))
            return FromU16(EscapedPath(U16(relative)));
    } else {
        // This note belongs to a page without a folder. A file on another drive also ends up with
        // the absolute address below, but without a note.
        FHooks.Status(QStringLiteral("Unsaved page: the link is an absolute file: address. Save "
                                     "the page first for a relative one."));
    }
    return QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

void PageTools::PictureClick() {
    const QString folder = FHooks.PageFolder();
    const QString file = FDesktop->ChoosePicture(
        FWindow, folder.isEmpty() ? FHooks.SaveFolder() : folder, [](const QString& name) {
            // Describes a file for the dialog, for example "640 × 480 pixels", or gives an empty
            // string for one that cannot be read as a picture.
            const PictureFile picture = ReadPictureFile(name);
            return picture.Error.isEmpty() ? QStringLiteral("%1 \u00D7 %2 pixels")
                                                 .arg(picture.Size.width())
                                                 .arg(picture.Size.height())
                                           : QString();
        });
    if (file.isEmpty())
        return;
    // Read again because the dialog returns just a name, and the file may still be one that is no
    // picture. The pane is not changed until this has succeeded.
    const PictureFile picture = ReadPictureFile(file);
    if (!picture.Error.isEmpty()) {
        FDesktop->Warn(FWindow, picture.Error);
        return;
    }
    // The alternative text starts out as the file's name without its last suffix, so
    // garden.old.png gives garden.old. It is selected below for the user to type a better one.
    const PictureTag tag = FilledPictureTag(AttributeText(U16(AddressOf(file))),
                                            AttributeText(U16(QFileInfo(file).completeBaseName())),
                                            picture.Size.width(), picture.Size.height());
    InsertSelecting(*FOutput, tag.Tag, tag.AltStart, tag.AltLength);
    // The focus may have stayed elsewhere after the dialog; the pane needs it for typing to
    // replace the selected text.
    FOutput->setFocus();
}

// Tries the ways that need no question first: the selection as an address, then the clipboard. The
// dialog comes up when nothing is selected or neither of them is one address, and cancelling it
// leaves the pane as it was.
void PageTools::LinkClick() {
    const QString selected = FOutput->SelText();
    if (!selected.isEmpty()) {
        // An address links to itself; other text to the one address on the clipboard.
        auto address = SingleAddress(U16(selected));
        if (!address)
            address = SingleAddress(U16(QGuiApplication::clipboard()->text()));
        if (address) {
            ReplaceSelectionAsStep(*FOutput, FromU16(LinkTag(*address, U16(selected))));
            return;
        }
    }
    const QString folder = FHooks.PageFolder();
    const QString address = FDesktop->ChooseLinkAddress(
        FWindow, ClipboardAddress(), folder.isEmpty() ? FHooks.SaveFolder() : folder,
        [this](const QString& file) { return AddressOf(file); });
    if (address.isEmpty())
        return;
    if (!selected.isEmpty()) {
        ReplaceSelectionAsStep(*FOutput, FromU16(LinkTag(U16(address), U16(selected))));
    } else {
        // The address stands as the link's text too, selected for typing over.
        const std::u16string text = AttributeText(U16(address));
        const std::u16string tag = LinkTag(U16(address), text);
        // Selects the part that ends four characters before the end of the tag, so LinkTag must
        // put the text in unchanged and close with exactly four characters. A text of 18 in a tag
        // of 51 starts at 51 - 4 - 18 = 29.
        InsertSelecting(*FOutput, tag, tag.size() - 4 - text.size(), text.size());
    }
    FOutput->setFocus();
}

// Runs before the slash has reached the document, so the character before the caret must be the
// "<" alone. With "<p><b>hi<" and the caret at 9, the text looked at is the first 8 characters,
// the open element is b, and "/b>" is put in.
bool PageTools::CloseTag() {
    QTextCursor cursor = FOutput->textCursor();
    const int at = cursor.position();
    // The test for 0 comes before characterAt, as there is no character before the start of the
    // document. With a selection the slash is left to replace it as usual.
    if (cursor.hasSelection() || at == 0 || FOutput->document()->characterAt(at - 1) != u'<')
        return false;
    // The raw text has one character for each position of the document, line breaks included, so a
    // caret position can be used to cut it. The "<" itself is left out, as it would look like the
    // start of an unfinished tag.
    const QString before = FOutput->document()->toRawText().left(at - 1);
    const auto name = InnermostOpenElement(U16(before));
    if (!name)
        return false;
    ReplaceSelectionAsStep(*FOutput, QLatin1Char('/') + FromU16(*name) + QLatin1Char('>'));
    return true;
}

void PageTools::LoadSnippets() {
    // Clearing also deletes the actions the submenu owns, and their connections go with them.
    SnippetsMenu->clear();
    // A file that does not exist counts as an empty one, without an error, so a user who has no
    // snippets is not warned.
    const WholeFile read =
        QFileInfo::exists(SnippetFileName) ? ReadWholeFile(SnippetFileName, {}) : WholeFile{};
    const SnippetFile file = ParseSnippetFile(U16(QString::fromUtf8(read.Bytes)));
    for (const UserSnippet& snippet : file.Snippets) {
        // "&" in a name is shown as it is.
        auto* item = SnippetsMenu->addAction(
            FromU16(snippet.Name).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // The snippet is captured by value because file is gone once this method returns. The
        // selection is read at the click, not when the menu is filled.
        connect(item, &QAction::triggered, this, [this, snippet] {
            const ExpandedSnippet made = ExpandSnippet(snippet, U16(FOutput->SelText()));
            InsertSelecting(*FOutput, made.Text, made.Caret, 0);
        });
    }
    if (file.Snippets.empty())
        SnippetsMenu->addAction(QStringLiteral("(none: Tools \u25B8 Edit Snippets\u2026)"))
            ->setEnabled(false);
    QStringList errors;
    if (!read.ErrorString.isEmpty())
        errors << read.ErrorString;
    for (const std::string& error : file.Errors)
        errors << QString::fromStdString(error);
    const QString told = errors.join(QStringLiteral(";\n"));
    // This runs at each opening of the pop-up, so the same errors are told once and not again
    // until their text changes.
    if (!told.isEmpty() && told != FSnippetErrorsTold)
        FDesktop->Warn(FWindow, QStringLiteral("Some snippets of %1 were left out:\n%2.")
                                    .arg(QDir::toNativeSeparators(SnippetFileName), told));
    // Stored even when there are no errors, so a mistake that is corrected and later made again is
    // told again.
    FSnippetErrorsTold = told;
}

void PageTools::EditSnippetsClick() {
    const QString shown = QDir::toNativeSeparators(SnippetFileName);
    if (!QFileInfo::exists(SnippetFileName)) {
        QString reason = MakeFolderFor(SnippetFileName);
        // The file is written only when its folder is there; reason holds the first failure of the
        // two steps, and either one ends the command before anything is opened.
        if (reason.isEmpty())
            reason = WriteWholeFile(SnippetFileName, FromU16(SnippetFileTemplate).toUtf8());
        if (!reason.isEmpty()) {
            FDesktop->ReportError(FWindow,
                                  QStringLiteral("Cannot save %1:\n%2.").arg(shown, reason));
            return;
        }
    }
    if (FDesktop->OpenUrl(QUrl::fromLocalFile(SnippetFileName)))
        return;
    QString text = QStringLiteral("No program opened %1.").arg(shown);
    // Adds a second paragraph only when the desktop can say what is missing.
    if (const QString missing = FDesktop->MissingOpener(); !missing.isEmpty())
        text += QStringLiteral("\n\n") + missing;
    FDesktop->Warn(FWindow, text);
}

} // namespace scrivlet
