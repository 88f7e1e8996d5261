// PopupMenu1: the result pane's pop-up menu of markup snippets, undo, clipboard, print and find.
#pragma once

#include "app/commands/PopupItems.h"

#include <QMenu>

#include <array>
#include <functional>
#include <memory>

class QPrinter;

namespace scrivlet {

class ReplaceDialog;
class TColorMemo;

class MarkupMenu : public QMenu {
    Q_OBJECT
public:
    // Attaches itself to output, whose right click then opens it at the mouse position in place
    // of the standard menu. Window owns the find-and-replace dialog and parents the print
    // dialog; Warn tells the user of a failed print, in a box of the program's.
    MarkupMenu(TColorMemo* output, QWidget* window, std::function<void(const QString&)> warn);
    ~MarkupMenu() override;

    QAction* Item(PopupItemId id) const { return FItems[static_cast<std::size_t>(id)]; }
    ReplaceDialog* Repl1() const { return FRepl1; }

    // Decides which items show; runs each time the menu opens.
    void PopupMenu1Popup();

    void h5Click();
    void brClick();
    void pParaClick();
    void pcentClick();
    void ItalicsClick();
    void BoldClick();
    void PUnderClick();
    void preFootnote1Click();
    void pSubClick();
    void pemClick();
    void ulistClick();
    void PolClick();
    void PListClick();
    void pHRClick();
    void PurlClick();
    void PPicClick();
    void pBNClick();
    void pUndoClick();
    void PCutClick();
    void PCopyClick();
    void PPasteClick();
    void pPrintClick();
    // The printer the Print command uses; it keeps the print dialog's choices between prints.
    QPrinter& Printer();
    void pFindClick();

private:
    // Puts the command's text in place of the selection, in one step.
    void ReplaceSelection(PopupItemId item);

    TColorMemo* FOutput;
    QWidget* FWindow;
    std::function<void(const QString&)> FWarn;
    ReplaceDialog* FRepl1;
    std::array<QAction*, PopupItemCount> FItems{};
    std::unique_ptr<QPrinter> FPrinter; // made at the first print; keeps the dialog's choices
};

} // namespace scrivlet
