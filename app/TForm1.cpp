// The main window. Handlers keep the names of the commands they carry out; each reads the
// panes, calls the Qt-free core, and writes the panes back.
#include "app/TForm1.h"

#include "ColMemo/qt/TColorMemo.h"
#include "app/LinkLabel.h"
#include "app/SourceMemo.h"
#include "app/check/qt/CheckList.h"
#include "app/convert/AsciiSafeSink.h"
#include "app/convert/MakePage.h"
#include "app/desktop/qt/AppTitle.h"
#include "app/desktop/qt/ClipboardMark.h"
#include "app/desktop/qt/Desktop.h"
#include "app/desktop/qt/DialogWindow.h"
#include "app/desktop/qt/SettingsFile.h"
#include "app/desktop/qt/WindowPlacement.h"
#include "app/files/EncodingHint.h"
#include "app/files/FileKind.h"
#include "app/files/NamedEncoding.h"
#include "app/files/RefusalText.h"
#include "app/liveview/qt/LiveView.h"
#include "app/liveview/qt/PreviewCopy.h"
#include "app/liveview/qt/ViewSettings.h"
#include "app/panes/qt/BusyCursor.h"
#include "app/panes/qt/DocumentFile.h"
#include "app/panes/qt/PaneCodec.h"
#include "app/panes/qt/PaneText.h"
#include "app/panes/qt/SlicedText.h"
#include "app/panes/qt/WholeFile.h"
#include "app/recovery/qt/RecoveryFile.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QThread>
#include <QToolButton>
#include <QWindow>

namespace scrivlet {

namespace {

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString FolderOf(const QString& fileName) {
    return QFileInfo(fileName).absolutePath();
}

QString FileCaption(const QString& fileName) {
    return Native(QCoreApplication::applicationFilePath()) + QLatin1Char(' ') + fileName;
}

// Progress of a long load or conversion, in a box of the window's own.
void SetUpProgress(QProgressDialog& progress) {
    progress.setWindowTitle(AppTitle);
    MakeDialogWindow(progress);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(1000);
    progress.setAutoReset(false);
}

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
    FormCreate();
}

TForm1::~TForm1() = default;

QString TForm1::PageFolder() const {
    if (Page.FileName.isEmpty())
        return {};
    return QFileInfo(QDir(Page.Folder).filePath(Page.FileName)).absolutePath();
}

void TForm1::MakeLiveView() {
    if (Live)
        return;
    Live = new LiveView(
        output,
        [this] {
            return LiveView::Page{PaneText(*output->document()), PageFolder()};
        },
        [this](const QUrl& url) { FDesktop->OpenUrl(url); }, ViewSplitter);
    Live->hide();
    ViewSplitter->addWidget(Live);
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
    }
    Findings->Check(BytesFromPane(PaneText(*output->document())), PageFolder());
    Findings->show();
    if (ViewSplitter->sizes().constLast() == 0) {
        QList<int> sizes = ViewSplitter->sizes();
        const int w = ViewSplitter->width();
        sizes.last() = w / 3;
        sizes.first() = std::max(0, sizes.first() - w / 3);
        ViewSplitter->setSizes(sizes);
    }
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
    OpenFolder = s.OpenFolder;
    PageState page = Page;
    page.Folder = s.SaveFolder;
    SetCurrentPage(page);
    AsciiSafeAction->setChecked(s.AsciiSafePages);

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
        if (s.AsciiSafePages == AsciiSafeAction->isChecked())
            return;
    } else {
        s.Geometry = PlaceToStore(frameGeometry(), FStoredPosition,
                                  WindowPositionKnown(QGuiApplication::platformName()));
        s.OpenFolder = OpenFolder;
        s.SaveFolder = Page.Folder;
    }
    s.AsciiSafePages = AsciiSafeAction->isChecked();
    // A run that never showed the live view leaves its keys as they were.
    QVariantMap viewKeys;
    if (Live && normal)
        viewKeys = ViewSettingsKeys({Live->isVisibleTo(this), ViewSplitter->sizes()});
    // A settings file that cannot be written must not keep the window from closing.
    if (!file.Write(s, viewKeys))
        FDesktop->ReportError(this, QStringLiteral("Cannot save the settings to %1:\n%2.")
                                        .arg(Native(FFiles.Settings), file.ErrorString()));
}

void TForm1::FormCreate() {
    ReadSettings();

    setAcceptDrops(true);
    FRecovery =
        std::make_unique<RecoveryFile>(FFiles.RecoveryFolder, output, [this] { return Page; });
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

void TForm1::ShowWholeWindow() {
    const QScreen* on = screen();
    if (on == nullptr)
        return;
    // Wide enough for the whole bar: the maker's link gives way first in a narrow window, and
    // the designed width leaves it no room with today's fonts.
    const int withLink = minimumSizeHint().width() - Panel1->minimumSizeHint().width() +
                         Panel1->sizeHint().width() + Label1->sizeHint().width();
    if (width() < withLink)
        resize(withLink, height());
    const QRect outer = frameGeometry();
    const QRect fitted = FitWithin(outer, on->availableGeometry());
    if (fitted == outer)
        return;
    // Placed by the inner geometry: a move of the outer one is taken by some window managers as
    // the inner place, the frame then added above it.
    setGeometry(QRect(geometry().topLeft() + (fitted.topLeft() - outer.topLeft()),
                      size() - (outer.size() - fitted.size())));
}

void TForm1::StartUp() {
    // Where no activation follows the showing (no window manager), the frame Qt knows now is
    // the one there is.
    if (FFirstPlacement)
        ShowWholeWindow();
    QStringList damaged;
    std::optional<RecoveryRecord> left = FRecovery->TakeLeftOver(&damaged);
    if (left || !damaged.isEmpty() || !FArguments.isEmpty()) {
        // Let the window reach the screen before the load holds up the event loop; a window
        // that is never exposed (started minimised) does not hold up the load for long.
        QElapsedTimer waited;
        waited.start();
        while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 1000) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            QThread::msleep(5);
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (!damaged.isEmpty()) {
        // Hundreds of them make one short message.
        constexpr qsizetype Named = 3;
        QString list = damaged.mid(0, Named).join(QStringLiteral(";\n"));
        if (damaged.size() > Named)
            list += QStringLiteral(";\nand %1 more, kept the same way").arg(damaged.size() - Named);
        FDesktop->Warn(this, QStringLiteral("A recovery copy could not be read: %1.").arg(list));
    }
    const bool restored = left && OfferRecoveredPage(*left);
    bool taken = false;
    if (!FArguments.isEmpty())
        taken = LoadCommandLineFile(restored);
    FormActivate(restored && !taken);
}

void TForm1::FormActivate(bool fileKeptAside) {
    // The file did not become the page: saying so would be false.
    if (!FArguments.isEmpty() && !fileKeptAside)
        FDesktop->Inform(this, FArguments.constFirst() + QStringLiteral(" Open as Web Page."));
}

FileKind TForm1::CommandLineKind() const {
    if (FArguments.isEmpty())
        return FileKind::Other;
    const FileKind kind = KindOfFileName(FArguments.constFirst().toStdString());
    // A file the user chose to open with this program is text when it is no page.
    return kind == FileKind::Other && FOpenAnyKind ? FileKind::Text : kind;
}

bool TForm1::LoadCommandLineFile(bool pageRestored) {
    const QString arg = FArguments.constFirst();
    const FileKind kind = CommandLineKind();
    if (pageRestored && kind == FileKind::Text) {
        // The restored page stays; the text waits in the source pane for Make Web Page.
        if (LoadFileInto(arg, input))
            OpenFolder = FolderOf(arg);
        return false;
    }
    if (pageRestored && kind == FileKind::Page) {
        if (!FDesktop->Ask(
                this, QStringLiteral("Open %1 in place of the restored page?").arg(Native(arg))))
            return false;
        // The restored page's copy stays for the next start.
        FRecovery->LeaveForLater();
    }
    PageState page;
    switch (kind) {
    case FileKind::Text: {
        if (!LoadFileInto(arg, input))
            return false;
        // The page only reflects the file, which can be converted again: the recovery copy
        // waits for the first edit instead of copying the page at once.
        const QSignalBlocker quiet(output);
        Button1Click();
        page = Page;
        page.Caption = FileCaption(arg);
        page.Folder = FolderOf(arg);
        SetCurrentPage(page);
        break;
    }
    case FileKind::Page:
        if (!LoadFileInto(arg, output))
            return false;
        page = Page;
        page.Caption = FileCaption(arg);
        page.Folder = FolderOf(arg);
        page.FileName = QFileInfo(arg).fileName();
        SetCurrentPage(page);
        EnableResultButtons();
        break;
    case FileKind::Other:
        return false;
    }
    return true;
}

bool TForm1::LoadFileInto(const QString& fileName, QPlainTextEdit* pane,
                          const QString& encodingName) {
    const auto fail = [&](const QString& reason) {
        FDesktop->ReportError(this,
                              QStringLiteral("Cannot open %1:\n%2.").arg(Native(fileName), reason));
        return false;
    };
    const QFileInfo info(fileName);
    // A file refused for its size is refused at once, without the busy pointer.
    const BusyCursor busy(info.size() > MaxFileSize ? 0 : info.size());
    // The pane is touched only once everything is in.
    QProgressDialog progress(QStringLiteral("Loading %1").arg(info.fileName()),
                             QStringLiteral("Cancel"), 0, 1000, this);
    SetUpProgress(progress);
    const WholeFile read = ReadWholeFile(fileName, [&](int permille) {
        progress.setValue(permille);
        return !progress.wasCanceled();
    });
    progress.close();
    if (read.CalledOff)
        return false;
    if (!read.Ok())
        return fail(read.ErrorString);
    const QByteArray& bytes = read.Bytes;
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    TextEncoding encoding = TextEncoding::Windows1252;
    QString text;
    if (!encodingName.isEmpty()) {
        // Read as UTF-8 once it is out of the named code page.
        const NamedDecoding decoded = DecodeNamedEncoding(view, encodingName.toStdString());
        if (!decoded.Ok())
            return fail(QStringLiteral("It is ") + QString::fromStdString(decoded.Error));
        text = PaneFromFileBytes(QByteArray::fromStdString(decoded.Utf8));
        encoding = TextEncoding::Utf8;
    } else {
        // The rule the converter tool follows too: UTF-16 with its mark is text, other NUL
        // bytes are not.
        const CheckedFileBytes checked = CheckFileBytes(view);
        if (checked.Refusal != FileBytesRefusal::None) {
            const QString reason = QString::fromStdString(RefusalText(checked));
            return fail(QStringLiteral("It is ") + reason);
        }
        text = PaneFromFileBytes(bytes, checked, &encoding);
    }
    if (!SetPaneWithProgress(pane, text, QStringLiteral("Loading %1").arg(info.fileName())))
        return false;
    pane->document()->setModified(false);
    if (pane == output) {
        PageState page = Page;
        page.Encoding = encoding;
        SetCurrentPage(page);
    } else {
        SourceFileName = fileName;
        SourceEncodingName = encodingName;
        ReopenEncodingAction->setEnabled(true);
        ShowEncodingHint(encodingName.isEmpty() ? bytes : QByteArray(), encoding);
    }
    return true;
}

void TForm1::ShowEncodingHint(const QByteArray& bytes, TextEncoding encoding) {
    const EncodingHint hint = encoding == TextEncoding::Windows1252
                                  ? HintForWindows1252(std::string_view(
                                        bytes.constData(), static_cast<std::size_t>(bytes.size())))
                                  : scrivlet::EncodingHint{};
    FHintedEncoding = QString::fromStdString(hint.Encoding);
    if (hint.Encoding.empty()) {
        HintLine->hide();
        return;
    }
    HintLine->setText(
        QStringLiteral("%1 was read as Windows-1252, but %2. Tools \u25B8 Reopen with "
                       "Encoding\u2026 (%3) reads it as %4.")
            .arg(QFileInfo(SourceFileName).fileName(), QString::fromStdString(hint.Reason),
                 ReopenEncodingAction->shortcut().toString(QKeySequence::NativeText),
                 FHintedEncoding));
    HintLine->show();
}

bool TForm1::SetPaneWithProgress(QPlainTextEdit* pane, const QString& text, const QString& label) {
    const BusyCursor busy(text.size());
    QProgressDialog progress(label, QStringLiteral("Cancel"), 0, 1000, this);
    SetUpProgress(progress);
    return SetPaneText(*pane, text, [&](int permille) {
        progress.setValue(permille);
        return !progress.wasCanceled();
    });
}

void TForm1::EnableResultButtons() {
    SaveB->setEnabled(true);
    bCopy->setEnabled(true);
    Preview->setEnabled(true);
}

void TForm1::OpenFClick() {
    const QString name = FDesktop->ChooseOpenFile(this, OpenFolder);
    if (name.isEmpty())
        return;
    if (!LoadFileInto(name, input))
        return;
    OpenFolder = FolderOf(name);
    PageState page = Page;
    page.Caption = FileCaption(name);
    SetCurrentPage(page);
}

void TForm1::Button1Click() {
    // The raw text: its paragraph separators count as CR LF like the pane's other breaks.
    std::string sourceBytes = BytesFromPane(input->document()->toRawText());
    const BusyCursor busy(static_cast<qsizetype>(sourceBytes.size()));
    if (sourceBytes.empty()) {
        // "No Text to Convert" goes below what the result pane already holds.
        PaneLines source;
        PaneLines result(BytesFromPane(PaneText(*output->document())));
        MakeWebPage(source, result);
        if (!SetPaneWithProgress(output, PaneFromBytes(result.Text()),
                                 QStringLiteral("Converting")))
            return;
        output->document()->setModified(true);
        return;
    }
    // The page goes straight from the translation into the pane's text, never held as bytes.
    PaneTextSink page(static_cast<qsizetype>(sourceBytes.size() + sourceBytes.size() / 2 + 1024));
    if (AsciiSafeAction->isChecked()) {
        AsciiSafeSink ascii(page);
        WriteWebPage(sourceBytes, ascii);
    } else {
        WriteWebPage(sourceBytes, page);
    }
    // Called off while the page was being shown: neither pane has changed.
    if (!SetPaneWithProgress(output, page.Take(), QStringLiteral("Converting")))
        return;
    if (sourceBytes.starts_with("\r\n")) {
        // An empty first line gets the promotional line, in the source pane too.
        QTextCursor c(input->document()->firstBlock());
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.insertText(PaneFromBytes(PromotionalLine()));
    }
    output->document()->setModified(true);
    PageState converted = Page;
    converted.Encoding = TextEncoding::Windows1252;
    SetCurrentPage(converted);
    EnableResultButtons();
}

void TForm1::ReopenWithEncoding() {
    if (SourceFileName.isEmpty())
        return;
    // Offered first: the code page the file was read in, else the one the hint names.
    QString current = SourceEncodingName;
    if (current.isEmpty())
        current = FHintedEncoding.isEmpty() ? QStringLiteral("windows-1252") : FHintedEncoding;
    const QString name = FDesktop->ChooseEncoding(this, current);
    if (!name.isEmpty())
        LoadFileInto(SourceFileName, input, name);
}

void TForm1::bCopyClick() {
    output->selectAll();
    auto* data = new QMimeData;
    data->setText(PaneTextLf(*output->document()));
    MarkAsOurs(*data);
    QApplication::clipboard()->setMimeData(data);
}

void TForm1::SaveClose() {
    output->document()->setModified(false);
}

void TForm1::SaveBClick() {
    const QString name = FDesktop->ChooseSaveFile(this, Page.Folder, Page.FileName);
    // Called off, or not written: the page is as unsaved as before, and its copy stays.
    if (name.isEmpty() || !WriteResultFile(name))
        return;
    SaveClose();
    PageState page = Page;
    page.Folder = FolderOf(name);
    page.FileName = name;
    page.Caption = FileCaption(name);
    SetCurrentPage(page);
}

void TForm1::PreviewClick() {
    // The copy shows the page as saved: its relative names resolve from its own folder.
    const QString place = PreviewCopyPlace(FFiles.PreviewPage);
    const QString folderError = MakeFolderFor(place);
    if (!folderError.isEmpty()) {
        FDesktop->ReportError(
            this, QStringLiteral("Cannot save %1:\n%2.").arg(Native(place), folderError));
        return;
    }
    // The page goes into a file of its own, never through a link someone put in its place.
    if (QFileInfo(place).isSymLink())
        QFile::remove(place);
    if (!WriteTextFile(place, WithBase(PaneText(*output->document()), PageFolder(), place)))
        return;
    if (FDesktop->OpenUrl(QUrl::fromLocalFile(place)))
        return;
    QString text = QStringLiteral("Browser not Found.\nPreview Impossible.");
    if (const QString missing = FDesktop->MissingOpener(); !missing.isEmpty())
        text += QStringLiteral("\n\n") + missing;
    FDesktop->Warn(this, text);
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

namespace {

// Tells why a file was not written, with its name; true when it was written.
bool Written(Desktop& desktop, QWidget* parent, const QString& fileName, const QString& reason) {
    if (reason.isEmpty())
        return true;
    desktop.ReportError(parent,
                        QStringLiteral("Cannot save %1:\n%2.").arg(Native(fileName), reason));
    return false;
}

} // namespace

bool TForm1::WriteResultFile(const QString& fileName) {
    // Straight from the document, in one pass: a large page is never copied whole.
    return Written(*FDesktop, this, fileName,
                   WriteDocumentFile(fileName, *output->document(), Page.Encoding));
}

bool TForm1::WriteTextFile(const QString& fileName, const QString& text) {
    return Written(*FDesktop, this, fileName,
                   WriteWholeFile(fileName, FileBytesFromPane(text, Page.Encoding)));
}

void TForm1::SetCurrentPage(const PageState& page) {
    Page = page;
    setWindowTitle(Page.Caption);
}

void TForm1::WMDropFiles(const QString& fileName) {
    if (fileName.isEmpty())
        return;
    switch (KindOfFileName(fileName.toStdString())) {
    case FileKind::Text:
        if (!LoadFileInto(fileName, input))
            return;
        break;
    case FileKind::Page:
        if (!LoadFileInto(fileName, output))
            return;
        EnableResultButtons();
        break;
    case FileKind::Other:
        return;
    }
    PageState page = Page;
    page.Caption = FileCaption(fileName);
    page.Folder = FolderOf(fileName);
    page.FileName = fileName;
    SetCurrentPage(page);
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
    if (output->document()->isModified() &&
        FDesktop->Ask(this, QStringLiteral("Save, then Exit?"))) {
        const QString name = FDesktop->ChooseSaveFile(this, Page.Folder, Page.FileName);
        // Called off or not written: the page would be lost, so the window stays.
        if (name.isEmpty() || !WriteResultFile(name)) {
            e->ignore();
            return;
        }
        SaveClose();
    }

    if (QFileInfo::exists(FFiles.PreviewPage))
        QFile::remove(FFiles.PreviewPage);
    RemovePreviewCopy(PreviewCopyPlace(FFiles.PreviewPage));

    WriteSettings();

    // Another program's clipboard content is the user's data; only ours is removed.
    QClipboard* clipboard = QApplication::clipboard();
    if (clipboard->ownsClipboard() || IsOurs(clipboard->mimeData()))
        clipboard->clear();
    FRecovery->Discard();
    e->accept();
}

bool TForm1::OfferRecoveredPage(const RecoveryRecord& left) {
    const QString when = QLocale::system().toString(left.Time.toLocalTime(), QLocale::ShortFormat);
    if (!FDesktop->Ask(this, QStringLiteral("Restore the unsaved page from %1?").arg(when))) {
        FRecovery->Discard();
        return false;
    }
    if (!SetPaneWithProgress(output, left.PaneText(),
                             QStringLiteral("Restoring the unsaved page"))) {
        FRecovery->LeaveForLater();
        return false;
    }
    PageState page = left.State;
    if (page.Folder.isEmpty())
        page.Folder = Page.Folder;
    if (page.Caption.isEmpty())
        page.Caption = Page.Caption;
    SetCurrentPage(page);
    output->document()->setModified(true);
    EnableResultButtons();
    return true;
}

} // namespace scrivlet
