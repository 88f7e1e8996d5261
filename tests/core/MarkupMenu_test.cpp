// The pop-up menu's shown items and the texts its markup commands insert.
#include "app/commands/MarkupSnippets.h"
#include "app/commands/PopupItems.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace scrivlet {
namespace {

// Checks which pop-up items are shown for a given state and what text the markup items build.
// ShownPopupItems gives flags that run parallel to the PopupItems table, and ShownCaptions
// collects the captions of the flagged entries. They come out in table order, so comparing the
// lists checks the order of the menu as well as its content. The remaining tests call MarkupText
// by item id, for the exact texts and for the ids it must refuse.
std::vector<std::string> ShownCaptions(const PopupState& state) {
    const auto shown = ShownPopupItems(state);
    std::vector<std::string> captions;
    for (std::size_t i = 0; i < PopupItems.size(); ++i)
        if (shown[i])
            captions.emplace_back(PopupItems[i].caption);
    return captions;
}

TEST(PopupItems, ShownItemsFollowSelectionClipboardAndUndo) {
    struct Case {
        PopupState state;
        std::vector<std::string> captions;
    };
    // The three flags are empty selection, clipboard text and undo, in that order. An empty
    // selection brings the items that insert something by themselves, such as the line break and
    // the picture link; a selection brings the wrapping tags with Cut and Copy. Undo and Paste
    // appear only in the states where undo and clipboard text are set.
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
        // Names the failing state in the output, with the flags printed as 0 or 1.
        SCOPED_TRACE(testing::Message() << "empty " << c.state.selectionEmpty << " clipboard "
                                        << c.state.clipboardHasText << " undo " << c.state.canUndo);
        EXPECT_EQ(ShownCaptions(c.state), c.captions);
    }
}

TEST(MarkupSnippets, EachCommandBuildsItsText) {
    struct Case {
        PopupItemId item;
        std::u16string selected;
        std::u16string text;
    };
    // The items treat the selection in different ways. Most wrap it; the footnote, the em-dash and
    // the back and next links ignore it, which the word "gone" shows. The paragraph has no closing
    // tag when nothing is selected, and the URL link then falls back to its own link text. Bold
    // does not look for tags already there, so bold text is wrapped a second time.
    const Case cases[] = {
        {PopupItemId::h5, u"Title", u"<h5>Title</h5>"},
        {PopupItemId::pcent, u"x", u"<center>x</center>"},
        {PopupItemId::Italics, u"x", u"<i>x</i>"},
        {PopupItemId::Bold, u"word", u"<b>word</b>"},
        {PopupItemId::Bold, u"<b>word</b>", u"<b><b>word</b></b>"},
        {PopupItemId::PUnder, u"x", u"<u>x</u>"},
        {PopupItemId::pSub, u"1", u"<sup>1</sup>"},
        {PopupItemId::ulist, u"x", u"<ul>x</ul>"},
        {PopupItemId::Pol, u"x", u"<ol>x</ol>"},
        {PopupItemId::PList, u"x", u"<li>x</li>"},
        {PopupItemId::pPara, u"", u"<p>"},
        {PopupItemId::pPara, u"word", u"<p>word</p>"},
        {PopupItemId::br, u"", u"<br>"},
        {PopupItemId::preFootnote1, u"gone", u"<p><hr><p>"},
        {PopupItemId::pem, u"", u"&#8212;"},
        {PopupItemId::pem, u"word", u"&#8212;"},
        {PopupItemId::pHR, u"", u"<hr>"},
        {PopupItemId::PPic, u"", u"<img src=\"IMAGEFILE\" alt=\"TEXT\" width= height= border=0>"},
        {PopupItemId::Purl, u"",
         u"<a href=\"HTTP://WWW.OZMERTAVIK.EXAMPLE/\" target=\"_new\">OZMER TAVIK</a>"},
        {PopupItemId::Purl, u"home",
         u"<a href=\"HTTP://WWW.OZMERTAVIK.EXAMPLE/\" target=\"_new\">home</a>"},
        {PopupItemId::pBN, u"gone",
         u"<p><hr><p><center><b><a href=\".html\">Back</a> || <a "
         u"href=\".html\">Next</a></b></center>"},
        // A selection is wrapped whole, line breaks and all, with nothing added.
        {PopupItemId::Italics, u"one\r\ntwo\r\n", u"<i>one\r\ntwo\r\n</i>"},
        // Characters beyond Windows-1252 pass through untouched.
        {PopupItemId::Bold, u"\u20AC\u4E2D\U0001F600", u"<b>\u20AC\u4E2D\U0001F600</b>"},
    };
    for (const Case& c : cases) {
        // The id serves as an index into the table, so the name shown is right only while the
        // table keeps the order of the ids.
        SCOPED_TRACE(PopupItems[static_cast<std::size_t>(c.item)].name);
        EXPECT_EQ(MarkupText(c.item, c.selected), c.text);
    }
}

TEST(MarkupSnippets, BackNextIsEightySixCharacters) {
    // The parts add up as 21 for the opening tags, 24 for each of the two links, 4 for the bars
    // with their spaces and 13 for the closing tags.
    EXPECT_EQ(MarkupText(PopupItemId::pBN, u"").size(), 86u);
}

TEST(MarkupSnippets, EveryMarkupItemAndNoOtherBuildsText) {
    for (const PopupItem& item : PopupItems) {
        SCOPED_TRACE(item.name);
        // The markup ids are taken to be those up to and including pBN. A markup item added after
        // it would be expected to throw, so new ones belong before it.
        if (item.id <= PopupItemId::pBN)
            EXPECT_NO_THROW(MarkupText(item.id, u"x"));
        else
            EXPECT_THROW(MarkupText(item.id, u"x"), std::invalid_argument);
    }
}

} // namespace
} // namespace scrivlet
