// The main window: source pane, result pane, button bar, and the ways files come in and go out.
#pragma once

#include "app/desktop/qt/AppFiles.h"
#include "app/files/FileKind.h"
#include "app/panes/qt/PageState.h"

#include <QMainWindow>
#include <QStringList>
#include <memory>

class QAction;
class QFrame;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QToolButton;

namespace scrivlet {

class CheckList;
class Desktop;
class LiveView;
class RecoveryFile;
struct RecoveryRecord;
class TColorMemo;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Arguments are the command-line arguments after the program name. "--open FILE", as the
    // desktop entry hands a file over, loads FILE whatever its extension.
    TForm1(AppFiles files, QStringList arguments, std::shared_ptr<Desktop> desktop,
           QWidget* parent = nullptr);
    ~TForm1() override;

    // Controls, named as the window's layout names them.
    QPlainTextEdit* input = nullptr;
    QSplitter* Splitter1 = nullptr;
    QFrame* Panel1 = nullptr;
    QPushButton* OpenF = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* bCopy = nullptr;
    QPushButton* SaveB = nullptr;
    QPushButton* Preview = nullptr;
    QLabel* Label1 = nullptr;
    TColorMemo* output = nullptr;

    // Beyond the layout: the one control at the end of the button bar and the commands its
    // menu lists (others add theirs to ToolsMenu); the live view and the check list beside
    // the result pane, made when first shown.
    QToolButton* Tools = nullptr;
    QMenu* ToolsMenu = nullptr;
    QAction* LiveViewAction = nullptr;
    QSplitter* ViewSplitter = nullptr;
    LiveView* Live = nullptr;
    CheckList* Findings = nullptr;
    QAction* ReopenEncodingAction = nullptr;
    QAction* AsciiSafeAction = nullptr;
    // Under the panes: what the encoding hint says about the source file, hidden when nothing.
    QLabel* HintLine = nullptr;

    // Command handlers.
    void OpenFClick();
    void Button1Click();
    void bCopyClick();
    void SaveBClick();
    void PreviewClick();
    void Label1Click();
    void HelpRequested();
    void LiveViewToggle(bool shown);
    void CheckPageClick();
    void PrintRenderedClick(bool toPdf);

    // The folder of the page in the result pane, where it was loaded from or is to be saved;
    // empty when it has none.
    QString PageFolder() const;
    // Reads the source pane's file again in a code page the user picks.
    void ReopenWithEncoding();

    // Loads a dropped file by its kind; any other kind is ignored.
    void WMDropFiles(const QString& fileName);

    // Writes the result pane, in the encoding its page came in, to the file. False (with the
    // message shown) when it cannot be written; an existing file then keeps its content.
    bool WriteResultFile(const QString& fileName);
    void SaveClose();
    // Writes Text as WriteResultFile writes the pane.
    bool WriteTextFile(const QString& fileName, const QString& text);

    // The Open dialog's preset.
    QString OpenFolder;
    // The page in the result pane; SetCurrentPage changes it.
    PageState Page;
    // The file the source pane was last loaded from, and the code page named for it (empty:
    // read by the load rule).
    QString SourceFileName;
    QString SourceEncodingName;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateControls();
    void CreateTools();
    void MakeLiveView();
    void UpdateSideVisibility();
    void FormCreate();
    // The window's place and the dialogs' folders, kept between runs.
    void ReadSettings();
    void WriteSettings();
    // `fileKeptAside`: the command-line file did not become the page (a restored page stayed).
    void FormActivate(bool fileKeptAside = false);
    // A first start's window, frame included, brought within the available area of its screen.
    void ShowWholeWindow();
    // After the window first shows: the command-line file, then the activation message.
    void StartUp();
    // Puts a file's text into a pane; false (with the message shown, nothing changed) when
    // it cannot be read or is no text.
    // EncodingName, when not empty, is the code page to read it in instead of the load rule.
    bool LoadFileInto(const QString& fileName, QPlainTextEdit* pane,
                      const QString& encodingName = {});
    void ShowEncodingHint(const QByteArray& bytes, TextEncoding encoding);
    void EnableResultButtons();
    // The one place the current page changes: the caption shows it; the Save dialog and the
    // recovery copy take it from here.
    void SetCurrentPage(const PageState& page);
    // Replaces a pane's text; a large text shows progress and can be called off, leaving the
    // pane as it was (false).
    bool SetPaneWithProgress(QPlainTextEdit* pane, const QString& text, const QString& label);
    // True when the file became the page. After a restored page, a text goes into the source
    // pane unconverted and a page replaces it only when the user says so.
    bool LoadCommandLineFile(bool pageRestored);
    // The pane the command-line file goes into; Other for none.
    FileKind CommandLineKind() const;
    // Offers back the page of a window that did not end normally; true when it was taken.
    bool OfferRecoveredPage(const RecoveryRecord& left);

    QString FHintedEncoding; // what the hint about the source file names, if anything
    AppFiles FFiles;
    QStringList FArguments;
    bool FOpenAnyKind = false; // handed over by the desktop entry
    std::shared_ptr<Desktop> FDesktop;
    bool FActivated = false;
    bool FOuterSizeFixed = false;
    bool FFirstPlacement = false; // no stored place: the window shows whole
    QPoint FStoredPosition;       // as read, kept where the platform cannot tell the position
    QRect FDesignedGeometry;
    std::unique_ptr<RecoveryFile> FRecovery; // last: ends before the panes
};

} // namespace scrivlet
