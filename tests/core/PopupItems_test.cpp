// The pop-up menu's items: which are shown for the selection, clipboard and undo state.
#include "app/commands/PopupItems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scrivlet {
namespace {

// Turns the flags from ShownPopupItems into a list of captions and compares that list for four
// menu states. The flags and PopupItems share one index, which is what lets a flag be matched to
// its caption. Whole lists are compared in order, so an item that is moved, renamed, or shown in
// the wrong state fails.
std::vector<std::string> ShownCaptions(const PopupState& state) {
    const auto shown = ShownPopupItems(state);
    std::vector<std::string> captions;
    for (std::size_t i = 0; i < PopupItems.size(); ++i)
        if (shown[i])
            captions.emplace_back(PopupItems[i].Caption);
    return captions;
}

TEST(PopupItems, ShownItemsFollowSelectionClipboardAndUndo) {
    struct Case {
        PopupState state;
        std::vector<std::string> captions;
    };
    // An empty selection brings items such as "Linebreak <br>" and "Picture Link"; a selection
    // replaces them with the formatting and list items, "Cut" and "&Copy". The clipboard and undo
    // flags change together here: "Undo" and "&Paste" are both there when the two are set and both
    // gone when they are not.
    const Case cases[] = {
        {{true, false, false},
         {"Linebreak <br>", "Paragraph <p>", "pre Footnote", "em-dash", "Horiz. Line <hr>",
          "URL Link", "Picture Link", "Back - Next", "-", "Print", "Find"}},
        {{true, true, true},
         {"Linebreak <br>", "Paragraph <p>", "pre Footnote", "em-dash", "Horiz. Line <hr>",
          "URL Link", "Picture Link", "Back - Next", "-", "Undo", "&Paste", "Print", "Find"}},
        {{false, false, false},
         {"Headline 5 <h5>", "Paragraph <p>", "Center", "Italics <i>", "Bold <b>", "Underline <u>",
          "Superscript", "em-dash", "Unordered List <ul>", "Ordered List <ol>", "List Item <li>",
          "URL Link", "Back - Next", "-", "Cut", "&Copy", "Print", "Find"}},
        {{false, true, true},
         {"Headline 5 <h5>",
          "Paragraph <p>",
          "Center",
          "Italics <i>",
          "Bold <b>",
          "Underline <u>",
          "Superscript",
          "em-dash",
          "Unordered List <ul>",
          "Ordered List <ol>",
          "List Item <li>",
          "URL Link",
          "Back - Next",
          "-",
          "Undo",
          "Cut",
          "&Copy",
          "&Paste",
          "Print",
          "Find"}},
    };
    for (const Case& c : cases) {
        // Names the state in a failure, since the caption lists alone do not say which case they
        // belong to.
        SCOPED_TRACE(testing::Message() << "empty " << c.state.SelectionEmpty << " clipboard "
                                        << c.state.ClipboardHasText << " undo " << c.state.CanUndo);
        EXPECT_EQ(ShownCaptions(c.state), c.captions);
    }
}

} // namespace
} // namespace scrivlet
