// The result pane's pop-up menu: its items in menu order and which of them an opening shows.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace scrivlet {

// The items in menu order; an item's value is its index in the menu.
enum class PopupItemId {
    h5,
    br,
    pPara,
    pcent,
    Italics,
    Bold,
    PUnder,
    preFootnote1,
    pSub,
    pem,
    ulist,
    Pol,
    PList,
    pHR,
    Purl,
    PPic,
    pBN,
    N4,
    pUndo,
    PCut,
    PCopy,
    PPaste,
    pPrint,
    pFind,
};

inline constexpr std::size_t PopupItemCount = 24;

enum class ShowWhen { Always, Selection, NoSelection, CanUndo, ClipboardText };

struct PopupItem {
    PopupItemId Id;
    std::string_view Name;
    std::string_view Caption; // "-" is the separator line
    ShowWhen Shown;
};

inline constexpr std::array<PopupItem, PopupItemCount> PopupItems{{
    {PopupItemId::h5, "h5", "Headline 5 <h5>", ShowWhen::Selection},
    {PopupItemId::br, "br", "Linebreak <br>", ShowWhen::NoSelection},
    {PopupItemId::pPara, "pPara", "Paragraph <p>", ShowWhen::Always},
    {PopupItemId::pcent, "pcent", "Center", ShowWhen::Selection},
    {PopupItemId::Italics, "Italics", "Italics <i>", ShowWhen::Selection},
    {PopupItemId::Bold, "Bold", "Bold <b>", ShowWhen::Selection},
    {PopupItemId::PUnder, "PUnder", "Underline <u>", ShowWhen::Selection},
    {PopupItemId::preFootnote1, "preFootnote1", "pre Footnote", ShowWhen::NoSelection},
    {PopupItemId::pSub, "pSub", "Superscript", ShowWhen::Selection},
    {PopupItemId::pem, "pem", "em-dash", ShowWhen::Always},
    {PopupItemId::ulist, "ulist", "Unordered List <ul>", ShowWhen::Selection},
    {PopupItemId::Pol, "Pol", "Ordered List <ol>", ShowWhen::Selection},
    {PopupItemId::PList, "PList", "List Item <li>", ShowWhen::Selection},
    {PopupItemId::pHR, "pHR", "Horiz. Line <hr>", ShowWhen::NoSelection},
    {PopupItemId::Purl, "Purl", "URL Link", ShowWhen::Always},
    {PopupItemId::PPic, "PPic", "Picture Link", ShowWhen::NoSelection},
    {PopupItemId::pBN, "pBN", "Back - Next", ShowWhen::Always},
    {PopupItemId::N4, "N4", "-", ShowWhen::Always},
    {PopupItemId::pUndo, "pUndo", "Undo", ShowWhen::CanUndo},
    {PopupItemId::PCut, "PCut", "Cut", ShowWhen::Selection},
    {PopupItemId::PCopy, "PCopy", "&Copy", ShowWhen::Selection},
    {PopupItemId::PPaste, "PPaste", "&Paste", ShowWhen::ClipboardText},
    {PopupItemId::pPrint, "pPrint", "Print", ShowWhen::Always},
    {PopupItemId::pFind, "pFind", "Find", ShowWhen::Always},
}};

static_assert([] {
    for (std::size_t i = 0; i < PopupItems.size(); ++i)
        if (static_cast<std::size_t>(PopupItems[i].Id) != i)
            return false;
    return true;
}());

// What the menu looks at each time it opens.
struct PopupState {
    bool SelectionEmpty = true;
    bool ClipboardHasText = false;
    bool CanUndo = false;
};

// The shown flag of every item, by index.
std::array<bool, PopupItemCount> ShownPopupItems(const PopupState& state);

} // namespace scrivlet
