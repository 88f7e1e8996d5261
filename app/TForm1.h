// The main window: source pane, result pane, button bar, and the ways files come in and go out.
#pragma once

#include "app/desktop/qt/AppFiles.h"

#include <QMainWindow>
#include <QStringList>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QToolButton;

namespace scrivlet {

class CheckList;
class HintLabel;
class Desktop;
class LiveView;
class PageTools;
class PageSession;
class SiteTools;
class TColorMemo;
struct WindowSettings;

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
    // Picture..., Link... and the markup keys of the result pane.
    PageTools* MarkupTools = nullptr;
    // Tools > Open Recent, filled from the session's list each time it opens.
    QMenu* RecentMenu = nullptr;
    // Tools > Page Template and Make Site from Folder.
    SiteTools* Site = nullptr;
    // Under the panes: what the encoding hint says about the source file, hidden when nothing.
    HintLabel* HintLine = nullptr;

    // The page and the source text, and the flows that bring them in and take them out.
    std::unique_ptr<PageSession> Session;

    // Command handlers; those of the page hand it to the session.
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
    // Reads the source pane's file again in a code page the user picks.
    void ReopenWithEncoding();
    // Tools > Open Recent's items, from the session's list.
    void FillRecentMenu();
    // Loads a dropped file by its kind; any other kind is ignored.
    void WMDropFiles(const QString& fileName);
    // Writes the result pane, in the encoding its page came in, to the file. False (with the
    // message shown) when it cannot be written; an existing file then keeps its content.
    bool WriteResultFile(const QString& fileName);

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
    // A first start's window, frame included, brought within the available area of its screen.
    void ShowWholeWindow();
    // After the window first shows: the recovered page and the command-line file.
    void StartUp();
    void ShowSourceHint(const QString& reason, const QString& encoding);
    void EnableResultButtons();
    // A page came into the result pane: the live view and the check list follow.
    void PageShown();
    void RunCheck();
    // A passing note under the window's bar.
    void ShowStatus(const QString& text);

    AppFiles FFiles;
    QStringList FArguments;
    bool FOpenAnyKind = false; // handed over by the desktop entry
    std::shared_ptr<Desktop> FDesktop;
    bool FActivated = false;
    bool FStatusMade = false;
    bool FOuterSizeFixed = false;
    bool FFirstPlacement = false; // no stored place: the window shows whole
    QPoint FStoredPosition;       // as read, kept where the platform cannot tell the position
    QRect FDesignedGeometry;
    int FHintGrowth = 0; // what the window grew by to make room for the hint
};

} // namespace scrivlet
