// The main window: source pane, result pane, button bar, and the ways files come in and go out.
#pragma once

#include "app/AppFiles.h"
#include "app/files/FileText.h"

#include <QMainWindow>
#include <QStringList>
#include <memory>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;

namespace scrivlet {

class Desktop;
class RecoveryFile;
struct RecoveryRecord;
class TColorMemo;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Arguments are the command-line arguments after the program name.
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

    // Command handlers.
    void OpenFClick();
    void Button1Click();
    void bCopyClick();
    void SaveBClick();
    void PreviewClick();
    void Label1Click();
    void HelpRequested();

    // Loads a dropped file by its kind; any other kind is ignored.
    void WMDropFiles(const QString& fileName);

    // Writes the result pane, in the encoding its page came in, to the file. False (with the
    // message shown) when it cannot be written; an existing file then keeps its content.
    bool WriteResultFile(const QString& fileName);
    void ShowFileInCaption(const QString& fileName);
    void SaveClose();

    // The dialogs' presets.
    QString OpenFolder;
    QString SaveFolder;
    QString SaveFileName;

    TextEncoding ResultEncoding = TextEncoding::Windows1252;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void FormCreate();
    // The window's place and the dialogs' folders, kept between runs.
    void ReadSettings();
    void WriteSettings();
    // `fileKeptAside`: the command-line file did not become the page (a restored page stayed).
    void FormActivate(bool fileKeptAside = false);
    // After the window first shows: the command-line file, then the activation message.
    void StartUp();
    // Puts a file's text into a pane; false (with the message shown, nothing changed) when
    // it cannot be read or is no text.
    bool LoadFileInto(const QString& fileName, QPlainTextEdit* pane);
    void EnableResultButtons();
    // Replaces a pane's text; a large text shows progress and can be called off, leaving the
    // pane as it was (false).
    bool SetPaneWithProgress(QPlainTextEdit* pane, const QString& text, const QString& label);
    // True when the file became the page. After a restored page, a text goes into the source
    // pane unconverted and a page replaces it only when the user says so.
    bool LoadCommandLineFile(bool pageRestored);
    // Offers back the page of a window that did not end normally; true when it was taken.
    bool OfferRecoveredPage(const RecoveryRecord& left);

    AppFiles FFiles;
    QStringList Arguments;
    std::shared_ptr<Desktop> FDesktop;
    bool Activated = false;
    bool OuterSizeFixed = false;
    QRect DesignedGeometry;
    std::unique_ptr<RecoveryFile> Recovery; // last: ends before the panes
};

} // namespace scrivlet
