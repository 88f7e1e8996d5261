// Which pop-up menu items an opening shows.
#include "app/commands/PopupItems.h"

namespace scrivlet {

// Turns the state of the pane and clipboard into one visibility flag per menu item, by the rule
// each entry of PopupItems carries. The flags can be indexed by PopupItemId, because the table's
// order is checked against the enum at compile time.
std::array<bool, PopupItemCount> ShownPopupItems(const PopupState& state) {
    std::array<bool, PopupItemCount> shown{};
    for (std::size_t i = 0; i < PopupItems.size(); ++i) {
        switch (PopupItems[i].Shown) {
        case ShowWhen::Always:
            shown[i] = true;
            break;
        case ShowWhen::Selection:
            shown[i] = !state.SelectionEmpty;
            break;
        case ShowWhen::NoSelection:
            shown[i] = state.SelectionEmpty;
            break;
        case ShowWhen::CanUndo:
            shown[i] = state.CanUndo;
            break;
        case ShowWhen::ClipboardText:
            shown[i] = state.ClipboardHasText;
            break;
        }
    }
    return shown;
}

} // namespace scrivlet
