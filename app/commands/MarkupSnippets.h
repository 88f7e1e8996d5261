// The texts the pop-up menu's markup commands put in place of the selection.
#pragma once

#include "app/commands/PopupItems.h"

#include <string>
#include <string_view>

namespace scrivlet {

// The maker's web address as the "URL Link" snippet writes it: absolute and in capitals.
std::u16string MakerUrl();

// True for the items from "Headline 5 <h5>" to "Back - Next", which replace the selection.
bool IsMarkupCommand(PopupItemId item);

// The text that replaces the selection when the markup command runs on it. Throws
// std::invalid_argument for an item that is not a markup command.
std::u16string MarkupText(PopupItemId item, std::u16string_view selected);

} // namespace scrivlet
