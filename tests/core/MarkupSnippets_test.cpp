// The texts the pop-up menu's markup commands insert.
#include "app/commands/MarkupSnippets.h"
#include "app/commands/PopupItems.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace scrivlet {
namespace {

// Checks the text MarkupText builds for a chosen item and selection. A table of exact results
// comes first, then the length of the back and next links, and last a walk over the whole
// PopupItems table that separates the items that build text from those that must throw.
TEST(MarkupSnippets, EachCommandBuildsItsText) {
    struct Case {
        PopupItemId item;
        std::u16string selected;
        std::u16string text;
    };
    // Rows with an empty selection show what is inserted at a bare cursor: the paragraph gives
    // just its opening tag, and the picture link leaves width and height blank. Where an item
    // appears twice, the pair shows whether the selection matters: it replaces the default text of
    // the URL link but changes nothing for the em-dash.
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
        // Looks the name up by the numeric value of the id, which ties the enum order to the table
        // order.
        SCOPED_TRACE(PopupItems[static_cast<std::size_t>(c.item)].Name);
        EXPECT_EQ(MarkupText(c.item, c.selected), c.text);
    }
}

TEST(MarkupSnippets, BackNextIsEightySixCharacters) {
    // The size counts UTF-16 units, and this text is all ASCII, so units and characters agree.
    EXPECT_EQ(MarkupText(PopupItemId::pBN, u"").size(), 86u);
}

TEST(MarkupSnippets, EveryMarkupItemAndNoOtherBuildsText) {
    for (const PopupItem& item : PopupItems) {
        SCOPED_TRACE(item.Name);
        // The split rests on enum order, with pBN as the last id that builds text. The ids after
        // it must raise invalid_argument rather than return an empty string.
        if (item.Id <= PopupItemId::pBN)
            EXPECT_NO_THROW(MarkupText(item.Id, u"x"));
        else
            EXPECT_THROW(MarkupText(item.Id, u"x"), std::invalid_argument);
    }
}

} // namespace
} // namespace scrivlet
