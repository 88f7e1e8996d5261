// The page in the result pane and the text in the source pane, and the flows that bring them
// in and take them out: loading, converting, saving, previewing and the recovery copy. The
// window keeps its controls and settings and hands its commands here; every question and
// message goes through the Desktop.
#pragma once

#include "app/convert/PageOptions.h"
#include "app/desktop/qt/AppFiles.h"
#include "app/page/FileArrival.h"
#include "app/panes/qt/PageState.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QPlainTextEdit;
class QWidget;

namespace scrivlet {

class Desktop;
class RecoveryFile;
struct RecoveryRecord;

class PageSession : public QObject {
    Q_OBJECT
public:
    // Window parents the questions and progress boxes; the result pane's text is the page.
    PageSession(QWidget* window, QPlainTextEdit* source, QPlainTextEdit* result, AppFiles files,
                std::shared_ptr<Desktop> desktop);
    ~PageSession() override;

    // What becomes of the result pane's modified flag along with the record.
    enum class Flag { Kept, Unsaved, Saved };
    // The one place the page's record changes: the caption shows it, the modified flag follows
    // it, and the Save dialog and the recovery copy take it from here.
    void SetCurrentPage(const PageState& page, Flag flag = Flag::Kept);
    const PageState& Page() const { return FPage; }
    // The folder of the page, where it was loaded from or is to be saved; empty when it has
    // none.
    QString PageFolder() const;

    // Where Check Page looks up the page's pictures and links: the page's folder, else the one
    // Save Result would propose (Proposed set); empty when there is neither.
    QString FolderToCheck(bool& proposed) const;
    // The page is what a conversion made, not a page opened as it is.
    bool Converted() const { return FConverted; }

    // The Open dialog's preset.
    QString OpenFolder;
    // Converted pages write every character beyond ASCII as "&#N;".
    bool AsciiSafePages = false;
    // The form Make Web Page writes: today's classic page, HTML5, or a template file's.
    enum class Form { Classic, Html5, File };
    Form PageForm() const { return FForm; }
    // The template file last chosen, kept while another form is in use.
    QString TemplateFile;
    // Takes a form; File reads and checks the template in FileName at once. False, the form as
    // it was, when that file cannot be used: the message is shown unless Quiet.
    bool SetPageForm(Form form, const QString& fileName = {}, bool quiet = false);
    // How a page in the chosen form is written, ASCII-safe or not: what a site made from here
    // uses too.
    PageOptions PageFormOptions() const;

    // The file the source pane was last loaded from.
    const QString& SourceFileName() const { return FSourceFileName; }

    void OpenFile();
    void Convert();
    void Copy();
    void Save();
    void Preview();
    // Reads the source pane's file again in a code page the user picks.
    void ReopenWithEncoding();
    // Loads a dropped file by its kind; any other kind is ignored.
    void Drop(const QString& fileName);
    // After the window first shows: the page of a window that did not end normally, then the
    // file named at start-up (none: no argument). ShowWindow lets the window reach the screen
    // first, when there is anything to ask or load.
    void StartUp(const std::optional<QString>& fileName, bool handedOver,
                 const std::function<void()>& showWindow);
    // Before the window closes: a modified page is saved if the user says so; false when it
    // was to be saved and was not, and the window must stay.
    bool MaybeSave();
    // The window has closed: the preview's copies, our clipboard content and the recovery copy
    // go.
    void Closed();

    // Writes the result pane, in the encoding its page came in, to the file. False (with the
    // message shown) when it cannot be written; an existing file then keeps its content.
    bool WriteResultFile(const QString& fileName);

    // The texts and pages last opened or saved, newest first (Open Recent).
    QStringList RecentFiles;
    // Loads a file of the list as the desktop entry hands one over, by its kind; a file that
    // is gone is taken off the list, and the user told.
    void OpenRecent(const QString& fileName);

signals:
    // The result pane holds a page: copying, saving and previewing it apply.
    void PageShown();
    // A file came into the source pane; HintReason, when not empty, says why it may be in the
    // code page HintedEncoding rather than Windows-1252.
    void SourceLoaded(const QString& hintReason, const QString& hintedEncoding);
    // RecentFiles has changed.
    void RecentChanged();

private:
    // True when the file became the page (at start-up) or came in (otherwise). Refused, when
    // given, is set when the file could not be read in (the message shown).
    bool Arrive(const QString& fileName, Arrival how, bool pageRestored = false,
                bool* refused = nullptr);
    // Puts a file's text into a pane; false (with the message shown, nothing changed) when it
    // cannot be read or is no text. EncodingName, when not empty, is the code page to read it
    // in instead of the load rule.
    bool LoadFileInto(const QString& fileName, QPlainTextEdit* pane,
                      const QString& encodingName = {});
    // Replaces a pane's text as a step of its history; into an empty pane with no history, a
    // large text shows progress and can be called off, leaving the pane as it was (false).
    bool SetPaneWithProgress(QPlainTextEdit* pane, const QString& text, const QString& label);
    // The Save dialog and the write: the chosen name, or empty when called off or not written
    // (the page is then as unsaved as before, and its copy stays).
    QString SaveThroughDialog();
    // Offers back the page of a window that did not end normally; true when it was taken.
    bool OfferRecoveredPage(const RecoveryRecord& left);
    // Puts the file first in RecentFiles.
    void Remember(const QString& fileName);

    QWidget* FWindow;
    QPlainTextEdit* FSource;
    QPlainTextEdit* FResult;
    AppFiles FFiles;
    std::shared_ptr<Desktop> FDesktop;
    PageState FPage;
    // The source pane's file: the code page named for it (empty: read by the load rule), and
    // what the hint about it names, if anything.
    QString FSourceFileName;
    QString FSourceEncodingName;
    QString FHintedEncoding;
    std::unique_ptr<RecoveryFile> FRecovery;
    // The result pane holds what the last conversion made, and neither pane changed since.
    bool FPageFromSource = false;
    bool FConverted = false;
    Form FForm = Form::Classic;
    std::shared_ptr<const PageTemplate> FTemplate;
    // What the last preview wrote, so that only that copy goes at the end.
    QByteArray FPreviewMark;
};

} // namespace scrivlet
