// The flows of the page. Each reads the panes, calls the Qt-free core, and writes the panes
// back; the page's record changes only in SetCurrentPage.
#include "app/page/qt/PageSession.h"

#include "app/commands/qt/PaneEdit.h"
#include "app/convert/AsciiSafeSink.h"
#include "app/convert/MakePage.h"
#include "app/desktop/qt/AppTitle.h"
#include "app/desktop/qt/ClipboardMark.h"
#include "app/desktop/qt/Desktop.h"
#include "app/desktop/qt/DialogWindow.h"
#include "app/desktop/qt/PageHandler.h"
#include "app/files/NamedEncoding.h"
#include "app/liveview/qt/PreviewCopy.h"
#include "app/page/RecentFiles.h"
#include "app/panes/qt/BusyCursor.h"
#include "app/panes/qt/DocumentFile.h"
#include "app/panes/qt/PaneCodec.h"
#include "app/panes/qt/PaneText.h"
#include "app/panes/qt/SlicedText.h"
#include "app/panes/qt/WholeFile.h"
#include "app/recovery/qt/RecoveryFile.h"
#include "app/site/TemplateFile.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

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

// Tells why a file was not written, with its name; true when it was written.
bool Written(Desktop& desktop, QWidget* parent, const QString& fileName, const QString& reason) {
    if (reason.isEmpty())
        return true;
    desktop.ReportError(parent,
                        QStringLiteral("Cannot save %1:\n%2.").arg(Native(fileName), reason));
    return false;
}

} // namespace

PageSession::PageSession(QWidget* window, QPlainTextEdit* source, QPlainTextEdit* result,
                         AppFiles files, std::shared_ptr<Desktop> desktop)
    : FWindow(window), FSource(source), FResult(result), FFiles(std::move(files)),
      FDesktop(std::move(desktop)) {
    PageState none;
    none.Caption = AppTitle;
    SetCurrentPage(none);
    FRecovery =
        std::make_unique<RecoveryFile>(FFiles.RecoveryFolder, FResult, [this] { return FPage; });
    const auto edited = [this] { FPageFromSource = false; };
    connect(FSource, &QPlainTextEdit::textChanged, this, edited);
    connect(FResult, &QPlainTextEdit::textChanged, this, edited);
}

PageSession::~PageSession() = default;

void PageSession::SetCurrentPage(const PageState& page, Flag flag) {
    FPage = page;
    FWindow->setWindowTitle(FPage.Caption);
    // The recovery copy follows the flag: written while the page is unsaved, gone once saved.
    if (flag != Flag::Kept)
        FResult->document()->setModified(flag == Flag::Unsaved);
}

QString PageSession::PageFolder() const {
    if (FPage.FileName.isEmpty())
        return {};
    return QFileInfo(QDir(FPage.Folder).filePath(FPage.FileName)).absolutePath();
}

QString PageSession::FolderToCheck(bool& proposed) const {
    const QString own = PageFolder();
    proposed = own.isEmpty() && !FPage.Folder.isEmpty();
    return proposed ? FPage.Folder : own;
}

void PageSession::StartUp(const std::optional<QString>& fileName, bool handedOver,
                          const std::function<void()>& showWindow) {
    QStringList damaged;
    std::optional<RecoveryRecord> left = FRecovery->TakeLeftOver(&damaged);
    if (left || !damaged.isEmpty() || fileName)
        showWindow();
    if (!damaged.isEmpty()) {
        // Hundreds of them make one short message.
        constexpr qsizetype Named = 3;
        QString list = damaged.mid(0, Named).join(QStringLiteral(";\n"));
        if (damaged.size() > Named)
            list += QStringLiteral(";\nand %1 more, kept the same way").arg(damaged.size() - Named);
        FDesktop->Warn(FWindow, QStringLiteral("A recovery copy could not be read: %1.").arg(list));
    }
    const bool restored = left && OfferRecoveredPage(*left);
    if (!fileName)
        return;
    bool refused = false;
    const bool taken =
        Arrive(*fileName, handedOver ? Arrival::HandedOver : Arrival::StartUp, restored, &refused);
    // The file did not become the page (refused, or the restored page kept): saying so would
    // be false.
    if (!refused && (!restored || taken))
        FDesktop->Inform(FWindow, *fileName + QStringLiteral(" Open as Web Page."));
}

bool PageSession::OfferRecoveredPage(const RecoveryRecord& left) {
    const QString when = QLocale::system().toString(left.Time.toLocalTime(), QLocale::ShortFormat);
    if (!FDesktop->Ask(FWindow, QStringLiteral("Restore the unsaved page from %1?").arg(when))) {
        FRecovery->Discard();
        return false;
    }
    if (!SetPaneWithProgress(FResult, left.PaneText(),
                             QStringLiteral("Restoring the unsaved page"))) {
        FRecovery->LeaveForLater();
        return false;
    }
    PageState page = left.State;
    if (page.Folder.isEmpty())
        page.Folder = FPage.Folder;
    if (page.Caption.isEmpty())
        page.Caption = FPage.Caption;
    SetCurrentPage(page, Flag::Unsaved);
    FConverted = false; // edited by hand, as far as anyone knows
    emit PageShown();
    return true;
}

bool PageSession::Arrive(const QString& fileName, Arrival how, bool pageRestored, bool* refused) {
    const ArrivalPlan plan = PlanArrival(how, fileName.toStdString(), pageRestored);
    if (plan.Into == PaneFor::None)
        return false;
    if (plan.AskFirst) {
        if (!FDesktop->Ask(
                FWindow,
                QStringLiteral("Open %1 in place of the restored page?").arg(Native(fileName))))
            return false;
        // The restored page's copy stays for the next start.
        FRecovery->LeaveForLater();
    }
    if (!LoadFileInto(fileName, plan.Into == PaneFor::Result ? FResult : FSource)) {
        if (refused)
            *refused = true;
        return false;
    }
    Remember(fileName);
    if (plan.OpenFolder)
        OpenFolder = FolderOf(fileName);
    if (plan.Convert) {
        // The page only reflects the file, which can be converted again: the recovery copy
        // waits for the first edit instead of copying the page at once.
        const QSignalBlocker quiet(FResult);
        Convert();
    }
    if (plan.Into == PaneFor::Result)
        emit PageShown();
    PageState page = FPage;
    if (plan.Caption)
        page.Caption = FileCaption(fileName);
    if (plan.SaveFolder)
        page.Folder = FolderOf(fileName);
    if (plan.Name == SaveName::Whole)
        page.FileName = fileName;
    else if (plan.Name == SaveName::Base)
        page.FileName = QFileInfo(fileName).fileName();
    SetCurrentPage(page);
    return plan.BecomesPage;
}

bool PageSession::LoadFileInto(const QString& fileName, QPlainTextEdit* pane,
                               const QString& encodingName) {
    const auto fail = [&](const QString& reason) {
        FDesktop->ReportError(FWindow,
                              QStringLiteral("Cannot open %1:\n%2.").arg(Native(fileName), reason));
        return false;
    };
    const QFileInfo info(fileName);
    // A file refused for its size is refused at once, without the busy pointer.
    const BusyCursor busy(info.size() > MaxFileSize ? 0 : info.size());
    // The pane is touched only once everything is in.
    QProgressDialog progress(QStringLiteral("Loading %1").arg(info.fileName()),
                             QStringLiteral("Cancel"), 0, 1000, FWindow);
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
    // The rule the converter tool follows too.
    const PaneFile file = PaneFromFile(bytes, encodingName);
    if (!file.Refusal.isEmpty())
        return fail(QStringLiteral("It is ") + file.Refusal);
    const QString& text = file.Text;
    const TextEncoding encoding = file.Encoding;
    if (!SetPaneWithProgress(pane, text, QStringLiteral("Loading %1").arg(info.fileName())))
        return false;
    if (pane == FResult) {
        FConverted = false;
        PageState page = FPage;
        page.Encoding = encoding;
        SetCurrentPage(page, Flag::Saved);
        return true;
    }
    pane->document()->setModified(false);
    FSourceFileName = fileName;
    FSourceEncodingName = encodingName;
    // The hint is only for the load rule's reading as Windows-1252.
    FHintedEncoding = QString::fromStdString(file.Hint.Encoding);
    emit SourceLoaded(QString::fromStdString(file.Hint.Reason), FHintedEncoding);
    return true;
}

bool PageSession::SetPaneWithProgress(QPlainTextEdit* pane, const QString& text,
                                      const QString& label) {
    const BusyCursor busy(text.size());
    // A pane with a text or a history keeps it: the new text is one more step of it, and one
    // click can never throw away a hand-finished page.
    const QTextDocument* doc = pane->document();
    if (!doc->isEmpty() || doc->isUndoAvailable() || doc->isRedoAvailable()) {
        ReplaceTextAsStep(*pane, text);
        return true;
    }
    QProgressDialog progress(label, QStringLiteral("Cancel"), 0, 1000, FWindow);
    SetUpProgress(progress);
    return SetPaneText(*pane, text, [&](int permille) {
        progress.setValue(permille);
        return !progress.wasCanceled();
    });
}

void PageSession::OpenFile() {
    const QString name = FDesktop->ChooseOpenFile(FWindow, OpenFolder);
    if (!name.isEmpty())
        Arrive(name, Arrival::Open);
}

void PageSession::Drop(const QString& fileName) {
    Arrive(fileName, Arrival::Drop);
}

void PageSession::Convert() {
    // The raw text: its paragraph separators count as CR LF like the pane's other breaks.
    std::string sourceBytes = BytesFromPane(FSource->document()->toRawText());
    const BusyCursor busy(static_cast<qsizetype>(sourceBytes.size()));
    if (sourceBytes.empty()) {
        // "No Text to Convert" goes below what the result pane already holds.
        PaneLines source;
        PaneLines result(BytesFromPane(PaneText(*FResult->document())));
        MakeWebPage(source, result);
        if (SetPaneWithProgress(FResult, PaneFromBytes(result.Text()),
                                QStringLiteral("Converting")))
            SetCurrentPage(FPage, Flag::Unsaved);
        return;
    }
    TextEncoding encoding = TextEncoding::Windows1252;
    QString text;
    if (FForm == Form::Classic) {
        // The page goes straight from the translation into the pane's text, never held as bytes.
        PaneTextSink page(
            static_cast<qsizetype>(sourceBytes.size() + sourceBytes.size() / 2 + 1024));
        if (AsciiSafePages) {
            AsciiSafeSink ascii(page);
            WriteWebPage(sourceBytes, ascii);
        } else {
            WriteWebPage(sourceBytes, page);
        }
        text = page.Take();
    } else {
        // Today's forms are UTF-8, and saved so.
        std::string bytes;
        StringSink page(bytes);
        WritePage(PageFormOptions(), sourceBytes, TextEncoding::Windows1252, page);
        text = PaneFromFileBytes(QByteArray::fromStdString(bytes));
        encoding = TextEncoding::Utf8;
    }
    // Called off while the page was being shown: neither pane has changed.
    if (!SetPaneWithProgress(FResult, text, QStringLiteral("Converting")))
        return;
    if (sourceBytes.starts_with("\r\n")) {
        // An empty first line gets the promotional line, in the source pane too.
        QTextCursor c(FSource->document()->firstBlock());
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.insertText(PaneFromBytes(PromotionalLine()));
    }
    PageState converted = FPage;
    converted.Encoding = encoding;
    SetCurrentPage(converted, Flag::Unsaved);
    FPageFromSource = true;
    FConverted = true;
    emit PageShown();
}

bool PageSession::SetPageForm(Form form, const QString& fileName, bool quiet) {
    std::shared_ptr<const PageTemplate> chosen;
    if (form == Form::File) {
        std::string why;
        chosen = ReadTemplateFile(QFile::encodeName(fileName).toStdString(), true, why);
        if (!chosen) {
            if (!quiet)
                FDesktop->ReportError(FWindow,
                                      QStringLiteral("Cannot use the page template %1:\n%2.")
                                          .arg(Native(fileName), QString::fromStdString(why)));
            return false;
        }
        TemplateFile = fileName;
    }
    FForm = form;
    FTemplate = std::move(chosen);
    return true;
}

PageOptions PageSession::PageFormOptions() const {
    PageOptions how;
    how.AsciiSafe = AsciiSafePages;
    how.Html5 = FForm == Form::Html5;
    how.Template = FTemplate;
    return how;
}

void PageSession::ReopenWithEncoding() {
    if (FSourceFileName.isEmpty())
        return;
    // Offered first: the code page the file was read in, else the one the hint names.
    QString current = FSourceEncodingName;
    if (current.isEmpty())
        current = FHintedEncoding.isEmpty() ? QStringLiteral("windows-1252") : FHintedEncoding;
    const QString name = FDesktop->ChooseEncoding(FWindow, current);
    // A page made from the text as it was read, untouched since, is made again from the text
    // as read now: the old one shows the characters the new reading corrects.
    const bool remake = FPageFromSource;
    if (name.isEmpty() || !LoadFileInto(FSourceFileName, FSource, name) || !remake)
        return;
    const QSignalBlocker quiet(FResult);
    Convert();
}

void PageSession::Copy() {
    FResult->selectAll();
    auto* data = new QMimeData;
    data->setText(PaneTextLf(*FResult->document()));
    MarkAsOurs(*data);
    QApplication::clipboard()->setMimeData(data);
}

QString PageSession::SaveThroughDialog() {
    QString name = FDesktop->ChooseSaveFile(FWindow, FPage.Folder, FPage.FileName);
    if (name.isEmpty() || !WriteResultFile(name))
        return {};
    Remember(name);
    SetCurrentPage(FPage, Flag::Saved);
    return name;
}

void PageSession::Save() {
    const QString name = SaveThroughDialog();
    if (name.isEmpty())
        return;
    PageState page = FPage;
    page.Folder = FolderOf(name);
    page.FileName = name;
    page.Caption = FileCaption(name);
    SetCurrentPage(page);
}

bool PageSession::MaybeSave() {
    if (!FResult->document()->isModified() ||
        !FDesktop->Ask(FWindow, QStringLiteral("Save, then Exit?")))
        return true;
    // Called off or not written: the page would be lost, so the window stays.
    return !SaveThroughDialog().isEmpty();
}

void PageSession::Preview() {
    // This program would open the copy as a page to edit, and a Save there would write into
    // the folder that goes when this window closes.
    if (IsThisProgram(FDesktop->WebPageHandler())) {
        FDesktop->Warn(FWindow, NoBrowserSet());
        return;
    }
    // The copy shows the page as saved: its relative names resolve from its own folder.
    const QString place = PreviewCopyPlace(FFiles.PreviewPage);
    const QString folderError = MakeFolderFor(place);
    if (!folderError.isEmpty()) {
        FDesktop->ReportError(
            FWindow, QStringLiteral("Cannot save %1:\n%2.").arg(Native(place), folderError));
        return;
    }
    // The page goes into a file of its own, never through a link someone put in its place.
    if (QFileInfo(place).isSymLink())
        QFile::remove(place);
    const QByteArray bytes = FileBytesFromPane(
        WithBase(PaneText(*FResult->document()), PageFolder(), place), FPage.Encoding);
    if (!Written(*FDesktop, FWindow, place, WriteWholeFile(place, bytes)))
        return;
    FPreviewMark = CopyMark(bytes);
    if (FDesktop->OpenUrl(QUrl::fromLocalFile(place)))
        return;
    QString text = QStringLiteral("Browser not Found.\nPreview Impossible.");
    if (const QString missing = FDesktop->MissingOpener(); !missing.isEmpty())
        text += QStringLiteral("\n\n") + missing;
    FDesktop->Warn(FWindow, text);
}

void PageSession::Closed() {
    if (QFileInfo::exists(FFiles.PreviewPage))
        QFile::remove(FFiles.PreviewPage);
    // The plain folder is one the user sees, and may have saved a page into.
    if (const QString place = PreviewCopyPlace(FFiles.PreviewPage); place != FFiles.PreviewPage)
        RemovePreviewCopy(place, FPreviewMark);
    // Another program's clipboard content is the user's data; only ours is removed.
    QClipboard* clipboard = QApplication::clipboard();
    if (clipboard->ownsClipboard() || IsOurs(clipboard->mimeData()))
        clipboard->clear();
    FRecovery->Discard();
}

bool PageSession::WriteResultFile(const QString& fileName) {
    // Straight from the document, in one pass: a large page is never copied whole.
    return Written(*FDesktop, FWindow, fileName,
                   WriteDocumentFile(fileName, *FResult->document(), FPage.Encoding));
}

void PageSession::Remember(const QString& fileName) {
    std::vector<std::string> list;
    for (const QString& name : std::as_const(RecentFiles))
        list.push_back(name.toStdString());
    RecentFiles.clear();
    for (const std::string& name :
         WithRecentFile(list, QFileInfo(fileName).absoluteFilePath().toStdString()))
        RecentFiles << QString::fromStdString(name);
    emit RecentChanged();
}

void PageSession::OpenRecent(const QString& fileName) {
    if (!QFileInfo::exists(fileName)) {
        RecentFiles.removeAll(fileName);
        emit RecentChanged();
        FDesktop->Warn(FWindow, QStringLiteral("%1 is no longer there; it is taken off the "
                                               "recent files.")
                                    .arg(Native(fileName)));
        return;
    }
    Arrive(fileName, Arrival::HandedOver);
}

} // namespace scrivlet
