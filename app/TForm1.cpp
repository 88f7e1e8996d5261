// The main window. Handlers keep the names of the commands they carry out; each reads the
// panes, calls the Qt-free core, and writes the panes back.
#include "app/TForm1.h"

#include "ColMemo/qt/TColorMemo.h"
#include "app/AppTitle.h"
#include "app/ClipboardMark.h"
#include "app/Desktop.h"
#include "app/PaneCodec.h"
#include "app/RecoveryFile.h"
#include "app/SettingsFile.h"
#include "app/SlicedText.h"
#include "app/SourceMemo.h"
#include "app/WholeFile.h"
#include "app/WindowPlacement.h"
#include "app/commands/qt/BusyCursor.h"
#include "app/commands/qt/MarkupMenu.h"
#include "app/commands/qt/PaneText.h"
#include "app/convert/MakePage.h"
#include "app/convert/MakerAddress.h"
#include "app/files/FileKind.h"
#include "app/layout/ResultPaneRules.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

namespace scrivlet {

namespace {

QFont DesignFont(const QString& family, int pixels, bool bold = false) {
    QFont f;
    f.setFamilies({family, QStringLiteral("DejaVu Sans")});
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString FolderOf(const QString& fileName) {
    return QFileInfo(fileName).absolutePath();
}

// Progress of a long load or conversion, in a box of the window's own.
void SetUpProgress(QProgressDialog& progress) {
    progress.setWindowTitle(AppTitle);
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
    : QMainWindow(parent), FFiles(std::move(files)), Arguments(std::move(arguments)),
      FDesktop(std::move(desktop)) {
    CreateControls();
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::CreateControls() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(AppTitle);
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
    output->setAcceptDrops(false);
    output->setAccessibleName(QStringLiteral("Web page"));
    output->setAccessibleDescription(
        QStringLiteral("The page's HTML, to edit; the context menu inserts markup"));
    SetResultPaneRules(output->ColorRules());
    new MarkupMenu(output, this, [this](const QString& text) { FDesktop->Warn(this, text); });

    Splitter1->addWidget(input);
    Splitter1->addWidget(output);
    // Screen readers go through a widget's children in their stacking order; the splitter leaves
    // the result pane first, so put the source pane back in front of it.
    input->lower();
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
    const auto makeButton = [&](const char* name, const QString& caption, int width,
                                const QString& hint, bool enabled, void (TForm1::*handler)()) {
        auto* b = new QPushButton(caption, Panel1);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(font());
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
    bCopy = makeButton("bCopy", QStringLiteral("&Copy Result"), 65,
                       QStringLiteral("Copy Result for Pasting into Other Programs"), false,
                       &TForm1::bCopyClick);
    SaveB = makeButton("SaveB", QStringLiteral("&Save Result"), 65,
                       QStringLiteral("Save Result as an HTML File"), false, &TForm1::SaveBClick);
    Preview = makeButton("Preview", QStringLiteral("Preview"), 45,
                         QStringLiteral("Click to Display Result in Your Browser"), false,
                         &TForm1::PreviewClick);

    Label1 = new QLabel(QString::fromLatin1(MakerHost.data(), MakerHost.size()), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont([] {
        QFont f = DesignFont(QStringLiteral("Verdana"), 11, true);
        f.setUnderline(true);
        return f;
    }());
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // In a narrow window the buttons keep their room and the label gives way.
    Label1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette labelPalette = Label1->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::blue);
    labelPalette.setColor(QPalette::Window, labelPalette.color(QPalette::Button));
    Label1->setPalette(labelPalette);
    Label1->setAutoFillBackground(true);
    Label1->setCursor(Qt::BusyCursor);
    Label1->setToolTip(QStringLiteral("Check for Updates"));
    Label1->setAccessibleName(Label1->text());
    Label1->setAccessibleDescription(Label1->toolTip());
    Label1->installEventFilter(this);
    bar->addWidget(Label1, 1);

    column->addWidget(Splitter1, 1);
    column->addWidget(Panel1, 0);
    setCentralWidget(central);

    setTabOrder(input, Button1);
    setTabOrder(Button1, bCopy);
    setTabOrder(bCopy, SaveB);
    setTabOrder(SaveB, OpenF);
    setTabOrder(OpenF, Preview);
    setTabOrder(Preview, output);

    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, &TForm1::HelpRequested);
}

void TForm1::ReadSettings() {
    WindowSettings defaults;
    defaults.OpenFolder = QDir::homePath();
    defaults.SaveFolder = QDir::homePath();
    WindowSettings s = SettingsFile(FFiles.Settings).Read(defaults);
    // Placed at the size the window will take: never below what its controls need.
    s.Geometry.setSize(s.Geometry.size().expandedTo(minimumSizeHint()));
    s.Geometry = PlaceOnScreens(s.Geometry);
    DesignedGeometry = s.Geometry;
    move(s.Geometry.topLeft());
    resize(s.Geometry.size());
    OpenFolder = s.OpenFolder;
    SaveFolder = s.SaveFolder;
}

void TForm1::WriteSettings() {
    // A minimized or maximized window would come back at that size as a normal one.
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    WindowSettings s;
    s.Geometry = QRect(frameGeometry().topLeft(), frameGeometry().size());
    s.OpenFolder = OpenFolder;
    s.SaveFolder = SaveFolder;
    SettingsFile file(FFiles.Settings);
    // A settings file that cannot be written must not keep the window from closing.
    if (!file.Write(s))
        FDesktop->ReportError(this, QStringLiteral("Cannot save the settings to %1:\n%2.")
                                        .arg(Native(FFiles.Settings), file.ErrorString()));
}

void TForm1::FormCreate() {
    ReadSettings();

    setAcceptDrops(true);
    Recovery = std::make_unique<RecoveryFile>(FFiles.RecoveryFolder, output, [this] {
        return RecoveryState{ResultEncoding, SaveFileName, SaveFolder, windowTitle()};
    });
    // The recovered page and the command-line file come once the window shows (StartUp): a
    // question needs the window behind it, a large file takes a while, and the user should see
    // the window and the progress meanwhile.
    Panel1->setFixedHeight(20);
}

bool TForm1::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        if (!OuterSizeFixed) {
            // The stored size is the outer one; take the frame off once it is known.
            OuterSizeFixed = true;
            const QSize frame = frameGeometry().size() - geometry().size();
            if ((frame.width() > 0 || frame.height() > 0) && size() == DesignedGeometry.size())
                resize(DesignedGeometry.size() - frame);
        }
    }
    // The first showing stands for the first activation: Qt reports one at every return to
    // the window, and none at all where no window manager runs.
    if (e->type() == QEvent::Show && !Activated) {
        Activated = true;
        QMetaObject::invokeMethod(this, &TForm1::StartUp, Qt::QueuedConnection);
    }
    return QMainWindow::event(e);
}

void TForm1::StartUp() {
    QStringList damaged;
    std::optional<RecoveryRecord> left = Recovery->TakeLeftOver(&damaged);
    if (left || !damaged.isEmpty() || !Arguments.isEmpty()) {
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
    if (!Arguments.isEmpty())
        taken = LoadCommandLineFile(restored);
    FormActivate(restored && !taken);
}

void TForm1::FormActivate(bool fileKeptAside) {
    // The file did not become the page: saying so would be false.
    if (!Arguments.isEmpty() && !fileKeptAside)
        FDesktop->Inform(this, Arguments.constFirst() + QStringLiteral(" Open as Web Page."));
}

bool TForm1::LoadCommandLineFile(bool pageRestored) {
    const QString arg = Arguments.constFirst();
    const FileKind kind = KindOfFileName(arg.toStdString());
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
        Recovery->LeaveForLater();
    }
    switch (kind) {
    case FileKind::Text:
        if (!LoadFileInto(arg, input))
            return false;
        Button1Click();
        ShowFileInCaption(arg);
        SaveFolder = FolderOf(arg);
        break;
    case FileKind::Page:
        if (!LoadFileInto(arg, output))
            return false;
        ShowFileInCaption(arg);
        SaveFolder = FolderOf(arg);
        SaveFileName = QFileInfo(arg).fileName();
        EnableResultButtons();
        break;
    case FileKind::Other:
        return false;
    }
    return true;
}

bool TForm1::LoadFileInto(const QString& fileName, QPlainTextEdit* pane) {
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
    // The rule the converter tool follows too: UTF-16 with its mark is text, other NUL bytes
    // are not.
    const CheckedFileBytes checked =
        CheckFileBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (checked.Refusal != FileBytesRefusal::None) {
        const QString reason = QString::fromStdString(RefusalText(checked));
        return fail(QStringLiteral("It is ") + reason);
    }

    TextEncoding encoding = TextEncoding::Windows1252;
    const QString text = PaneFromFileBytes(bytes, checked, &encoding);
    if (!SetPaneWithProgress(pane, text, QStringLiteral("Loading %1").arg(info.fileName())))
        return false;
    pane->document()->setModified(false);
    if (pane == output)
        ResultEncoding = encoding;
    return true;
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
    ShowFileInCaption(name);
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
    WriteWebPage(sourceBytes, page);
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
    ResultEncoding = TextEncoding::Windows1252;
    EnableResultButtons();
}

void TForm1::bCopyClick() {
    output->selectAll();
    auto* data = new QMimeData;
    data->setText(
        PaneText(*output->document()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    MarkAsOurs(*data);
    QApplication::clipboard()->setMimeData(data);
}

void TForm1::SaveClose() {
    output->document()->setModified(false);
}

void TForm1::SaveBClick() {
    const QString name = FDesktop->ChooseSaveFile(this, SaveFolder, SaveFileName);
    // Called off, or not written: the page is as unsaved as before, and its copy stays.
    if (name.isEmpty() || !WriteResultFile(name))
        return;
    SaveClose();
    SaveFolder = FolderOf(name);
    SaveFileName = name;
    ShowFileInCaption(name);
}

void TForm1::PreviewClick() {
    const QString folderError = MakeFolderFor(FFiles.PreviewPage);
    if (!folderError.isEmpty()) {
        FDesktop->ReportError(
            this,
            QStringLiteral("Cannot save %1:\n%2.").arg(Native(FFiles.PreviewPage), folderError));
        return;
    }
    // The page goes into a file of its own, never through a link someone put in its place.
    if (QFileInfo(FFiles.PreviewPage).isSymLink())
        QFile::remove(FFiles.PreviewPage);
    if (!WriteResultFile(FFiles.PreviewPage))
        return;
    if (!FDesktop->OpenUrl(QUrl::fromLocalFile(FFiles.PreviewPage)))
        FDesktop->Warn(this, QStringLiteral("Browser not Found.\nPreview Impossible."));
}

void TForm1::Label1Click() {
    FDesktop->OpenUrl(QUrl::fromUserInput(Label1->text()));
}

void TForm1::HelpRequested() {
    if (!QFileInfo::exists(FFiles.HelpPage)) {
        FDesktop->ReportError(
            this, QStringLiteral("Cannot open the help page %1:\n%2.")
                      .arg(Native(FFiles.HelpPage), QStringLiteral("No such file or directory")));
        return;
    }
    FDesktop->OpenUrl(QUrl::fromLocalFile(FFiles.HelpPage));
}

bool TForm1::WriteResultFile(const QString& fileName) {
    // The raw text: plain-text export would turn no-break spaces into blanks.
    const QString text = PaneText(*output->document());
    const QByteArray data = FileBytesFromPane(text, ResultEncoding);
    QSaveFile file(fileName);
    // Unbuffered: a failure while the buffer is flushed at commit() goes unnoticed there, and
    // the cut-off file would replace the old one.
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // A short write reports no error of its own; the next write meets it and gives the reason
    // (a full disk, a file-size limit).
    for (qint64 done = 0; ok && done < data.size();) {
        const qint64 n = file.write(data.constData() + done, data.size() - done);
        ok = n > 0;
        done += n;
    }
    if (ok && file.commit())
        return true;
    const QString reason = file.errorString();
    file.cancelWriting();
    FDesktop->ReportError(this,
                          QStringLiteral("Cannot save %1:\n%2.").arg(Native(fileName), reason));
    return false;
}

void TForm1::ShowFileInCaption(const QString& fileName) {
    setWindowTitle(Native(QCoreApplication::applicationFilePath()) + QLatin1Char(' ') + fileName);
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
    ShowFileInCaption(fileName);
    SaveFolder = FolderOf(fileName);
    SaveFileName = fileName;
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

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Label1 && e->type() == QEvent::MouseButtonRelease) {
        Label1Click();
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

void TForm1::closeEvent(QCloseEvent* e) {
    if (output->document()->isModified() &&
        FDesktop->Ask(this, QStringLiteral("Save, then Exit?"))) {
        const QString name = FDesktop->ChooseSaveFile(this, SaveFolder, SaveFileName);
        // Called off or not written: the page would be lost, so the window stays.
        if (name.isEmpty() || !WriteResultFile(name)) {
            e->ignore();
            return;
        }
        SaveClose();
    }

    if (QFileInfo::exists(FFiles.PreviewPage))
        QFile::remove(FFiles.PreviewPage);

    WriteSettings();

    // Another program's clipboard content is the user's data; only ours is removed.
    QClipboard* clipboard = QApplication::clipboard();
    if (clipboard->ownsClipboard() || IsOurs(clipboard->mimeData()))
        clipboard->clear();
    Recovery->Discard();
    e->accept();
}

bool TForm1::OfferRecoveredPage(const RecoveryRecord& left) {
    const QString when = QLocale::system().toString(left.Time.toLocalTime(), QLocale::ShortFormat);
    if (!FDesktop->Ask(this, QStringLiteral("Restore the unsaved page from %1?").arg(when))) {
        Recovery->Discard();
        return false;
    }
    if (!SetPaneWithProgress(output, left.PaneText(),
                             QStringLiteral("Restoring the unsaved page"))) {
        Recovery->LeaveForLater();
        return false;
    }
    ResultEncoding = left.Encoding;
    SaveFileName = left.FileName;
    if (!left.Folder.isEmpty())
        SaveFolder = left.Folder;
    if (!left.Title.isEmpty())
        setWindowTitle(left.Title);
    output->document()->setModified(true);
    EnableResultButtons();
    return true;
}

} // namespace scrivlet
