// PopupMenu1: the result pane's pop-up menu of markup snippets, undo, clipboard, print and find.
#include "app/commands/qt/MarkupMenu.h"

#include "ColMemo/qt/TColorMemo.h"
#include "app/commands/FindReplace.h"
#include "app/commands/MarkupSnippets.h"
#include "app/commands/qt/PaneEdit.h"
#include "app/commands/qt/PrintResult.h"
#include "app/commands/qt/ReplaceDialog.h"
#include "app/panes/qt/PaneText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>

namespace scrivlet {

namespace {

using Handler = void (MarkupMenu::*)();

// By item index; the separator has none.
constexpr std::array<Handler, PopupItemCount> Handlers{
    &MarkupMenu::h5Click,     &MarkupMenu::brClick,           &MarkupMenu::pParaClick,
    &MarkupMenu::pcentClick,  &MarkupMenu::ItalicsClick,      &MarkupMenu::BoldClick,
    &MarkupMenu::PUnderClick, &MarkupMenu::preFootnote1Click, &MarkupMenu::pSubClick,
    &MarkupMenu::pemClick,    &MarkupMenu::ulistClick,        &MarkupMenu::PolClick,
    &MarkupMenu::PListClick,  &MarkupMenu::pHRClick,          &MarkupMenu::PurlClick,
    &MarkupMenu::PPicClick,   &MarkupMenu::pBNClick,          nullptr,
    &MarkupMenu::pUndoClick,  &MarkupMenu::PCutClick,         &MarkupMenu::PCopyClick,
    &MarkupMenu::PPasteClick, &MarkupMenu::pPrintClick,       &MarkupMenu::pFindClick,
};

// The length is passed along because a string_view need not end in a null character.
QString Latin1(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

// Fills the menu from the PopupItems table and hooks it to the pane's right click. Both the menu
// and the dialog are made children of window, which owns them; output is only pointed to and must
// outlive the menu's use of it.
MarkupMenu::MarkupMenu(TColorMemo* output, QWidget* window,
                       std::function<void(const QString&)> warn)
    : QMenu(window), FOutput(output), FWindow(window), FWarn(std::move(warn)),
      FRepl1(new ReplaceDialog(output, window)) {
    setObjectName(QStringLiteral("PopupMenu1"));
    for (const PopupItem& item : PopupItems) {
        const auto i = static_cast<std::size_t>(item.Id);
        // A null handler marks the separator. It gets an action as well, so FItems has no gaps and
        // PopupMenu1Popup can go through it without checks.
        QAction* action = Handlers[i] ? addAction(Latin1(item.Caption)) : addSeparator();
        action->setObjectName(Latin1(item.Name));
        if (Handlers[i])
            connect(action, &QAction::triggered, this, Handlers[i]);
        FItems[i] = action;
    }
    // The signal comes before the menu is drawn, so the items are already right when it appears.
    connect(this, &QMenu::aboutToShow, this, &MarkupMenu::PopupMenu1Popup);

    // The right button moves neither caret nor selection in the pane.
    output->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area Qt gives this position in the viewport's coordinates, hence the mapping
    // through viewport() and not through the pane itself.
    connect(output, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { popup(FOutput->viewport()->mapToGlobal(pos)); });
}

// Defined here, where QPrinter is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete it.
MarkupMenu::~MarkupMenu() = default;

void MarkupMenu::PopupMenu1Popup() {
    // The clipboard may give no data object, so the pointer is tested before hasText; no data
    // counts as no text.
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    const auto shown =
        ShownPopupItems({FOutput->SelLength() == 0, clip && clip->hasText(), FOutput->CanUndo()});
    for (std::size_t i = 0; i < FItems.size(); ++i)
        FItems[i]->setVisible(shown[i]);
}

// The one path for all markup commands: the selected text is converted for MarkupText, and its
// result goes back into the pane as a single undo step. The item must be a markup command, or
// MarkupText throws.
void MarkupMenu::ReplaceSelection(PopupItemId item) {
    ReplaceSelectionAsStep(*FOutput, FromU16(MarkupText(item, U16(FOutput->SelText()))));
}

// The handlers from here to pBNClick differ only in the item they pass on. Which menu entry calls
// which one is settled by position in Handlers, so that table must follow the order of
// PopupItemId.
void MarkupMenu::h5Click() {
    ReplaceSelection(PopupItemId::h5);
}
void MarkupMenu::brClick() {
    ReplaceSelection(PopupItemId::br);
}
void MarkupMenu::pParaClick() {
    ReplaceSelection(PopupItemId::pPara);
}
void MarkupMenu::pcentClick() {
    ReplaceSelection(PopupItemId::pcent);
}
void MarkupMenu::ItalicsClick() {
    ReplaceSelection(PopupItemId::Italics);
}
void MarkupMenu::BoldClick() {
    ReplaceSelection(PopupItemId::Bold);
}
void MarkupMenu::PUnderClick() {
    ReplaceSelection(PopupItemId::PUnder);
}
void MarkupMenu::preFootnote1Click() {
    ReplaceSelection(PopupItemId::preFootnote1);
}
void MarkupMenu::pSubClick() {
    ReplaceSelection(PopupItemId::pSub);
}
void MarkupMenu::pemClick() {
    ReplaceSelection(PopupItemId::pem);
}
void MarkupMenu::ulistClick() {
    ReplaceSelection(PopupItemId::ulist);
}
void MarkupMenu::PolClick() {
    ReplaceSelection(PopupItemId::Pol);
}
void MarkupMenu::PListClick() {
    ReplaceSelection(PopupItemId::PList);
}
void MarkupMenu::pHRClick() {
    ReplaceSelection(PopupItemId::pHR);
}
void MarkupMenu::PurlClick() {
    ReplaceSelection(PopupItemId::Purl);
}
void MarkupMenu::PPicClick() {
    ReplaceSelection(PopupItemId::PPic);
}
void MarkupMenu::pBNClick() {
    ReplaceSelection(PopupItemId::pBN);
}

void MarkupMenu::pUndoClick() {
    // Asked before the undo, because undoing the only step would leave CanUndo false afterwards.
    // With nothing to undo the modified flag is left as it was.
    const bool undoes = FOutput->CanUndo();
    // One step back; the steps before it stay, for the item and Ctrl+Z alike.
    FOutput->Undo();
    // Undoing is a change too; the document would call itself unmodified when the undo lands
    // on its last saved state.
    if (undoes)
        FOutput->SetModified(true);
}

void MarkupMenu::PCutClick() {
    FOutput->cut();
}
void MarkupMenu::PCopyClick() {
    FOutput->copy();
}
void MarkupMenu::PPasteClick() {
    FOutput->paste();
}

// The printer is made on first use and then handed out again, so every caller shares the same
// object and its settings.
QPrinter& MarkupMenu::Printer() {
    if (!FPrinter)
        FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *FPrinter;
}

void MarkupMenu::pPrintClick() {
    if (!PrintResult(*FOutput, Printer(), FWindow))
        FWarn(QStringLiteral("Printing failed."));
}

void MarkupMenu::pFindClick() {
    // While the dialog is already open its fields are left alone, so choosing Find again does not
    // overwrite what the user typed there.
    if (!FRepl1->isVisible()) {
        FRepl1->SetFindText(FOutput->SelText());
        // The preset is worked out from the find text as the dialog holds it, so SetFindText has
        // to come first. Without a preset the earlier replace text stays.
        if (const auto preset = PresetReplaceText(U16(FRepl1->FindText())))
            FRepl1->SetReplaceText(FromU16(*preset));
    }
    FRepl1->Execute();
    // A caret on the empty line after the final line break could find nothing, as searches
    // never wrap: the search starts from the top instead. The selection is empty there, so
    // nothing is lost.
    const QTextCursor cursor = FOutput->textCursor();
    // A block's length in Qt includes its closing separator, so 1 means an empty line. For "ab"
    // and a line break the last block starts at 3, and a caret there goes to 0.
    const QTextBlock last = FOutput->document()->lastBlock();
    if (last.length() == 1 && cursor.selectionStart() == last.position())
        FOutput->SetSelStart(0);
}

} // namespace scrivlet
