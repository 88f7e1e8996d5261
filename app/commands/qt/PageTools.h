// The result pane's commands beyond the pop-up menu's own: Picture... and Link..., which fill
// their blanks in themselves, and the keys for the markup items.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QKeySequence;
class QMenu;
class QWidget;

namespace scrivlet {

class Desktop;
class MarkupMenu;
class TColorMemo;

class PageTools : public QObject {
    Q_OBJECT
public:
    // What the commands ask of the window about the page.
    struct PageHooks {
        std::function<QString()> PageFolder;        // links are relative to it; empty when none
        std::function<QString()> SaveFolder;        // where Save Result would put the page
        std::function<void(const QString&)> Status; // a passing note for the status line
    };

    // Adds its items to Menu, after the pop-up's own and behind a separator, and gives the
    // markup items their keys in the pane.
    PageTools(TColorMemo* output, MarkupMenu* menu, QWidget* window,
              std::shared_ptr<Desktop> desktop, PageHooks hooks);
    ~PageTools() override;

    QAction* PictureAction = nullptr;
    QAction* LinkAction = nullptr;
    // "My Snippets" in the pop-up, read from SnippetFileName each time the pop-up opens.
    QMenu* SnippetsMenu = nullptr;
    QString SnippetFileName;
    QAction* EditSnippetsAction = nullptr;
    // Off unless asked for: typing "</" then closes the innermost open element.
    QAction* CloseTagsAction = nullptr;

    // A picture chosen in a file dialog, its tag filled in, its alternative text selected.
    void PictureClick();
    // The selection linked to the address on the clipboard, or to one asked for.
    void LinkClick();
    // How the page links to File: relative to its folder, else by a file: address (and the
    // status line says why).
    QString AddressOf(const QString& file);
    // Refills SnippetsMenu from the file; a malformed entry is named by its line, once for
    // each change of the file.
    void LoadSnippets();
    // Opens the snippet file for editing, made from a template the first time.
    void EditSnippetsClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Key {
        QList<QKeySequence> Keys;
        std::function<void()> Run;
    };
    const Key* KeyFor(const QEvent* event) const;
    void Bind(QAction* shown, QList<QKeySequence> keys, std::function<void()> run);
    // "</" just typed with Close Tags on: its element's name and ">" follow. False when
    // there is none to close.
    bool CloseTag();

    TColorMemo* FOutput;
    QWidget* FWindow;
    std::shared_ptr<Desktop> FDesktop;
    PageHooks FHooks;
    std::vector<Key> FKeys;
    QString FSnippetErrorsTold;
};

} // namespace scrivlet
