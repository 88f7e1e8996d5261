// The texts the pop-up menu's markup commands put in place of the selection.
#include "app/commands/MarkupSnippets.h"

#include "app/convert/MakerAddress.h"

#include <stdexcept>

namespace scrivlet {

namespace {

// Builds the replacement text for each markup command of the pop-up menu from the selected text.
// MarkupText picks the rule by item: tags that enclose the selection go through Wrap, while fixed
// snippets come from the constants here. The URL link takes its address from MakerUrl. Ask
// IsMarkupCommand first for an item of unknown kind, since MarkupText throws on the rest.
constexpr std::u16string_view PreFootnote = u"<p><hr><p>";
constexpr std::u16string_view BackNextLine =
    u"<center><b><a href=\".html\">Back</a> || <a href=\".html\">Next</a></b></center>";
// Width and height stand without values, to be filled in by hand.
constexpr std::u16string_view PictureLink =
    u"<img src=\"IMAGEFILE\" alt=\"TEXT\" width= height= border=0>";
constexpr std::u16string_view DefaultLinkText = u"OZMER TAVIK";

std::u16string Wrap(std::u16string_view tag, std::u16string_view selected) {
    std::u16string s;
    // The 5 counts the characters of "<", ">", "</" and ">": h5 around "Hi" needs 2 + 2 * 2 + 5 =
    // 11.
    s.reserve(selected.size() + 2 * tag.size() + 5);
    s.append(u"<").append(tag).append(u">");
    s.append(selected);
    s.append(u"</").append(tag).append(u">");
    return s;
}

} // namespace

std::u16string MakerUrl() {
    std::u16string url = u"HTTP://";
    // Only a to z are raised; digits, dots and hyphens pass through as they are.
    for (char c : MakerHost)
        url.push_back(static_cast<char16_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
    url.push_back(u'/');
    return url;
}

bool IsMarkupCommand(PopupItemId item) {
    // Relies on the enum's order: pBN is the last markup item, and N4 and the items after it are
    // not commands of this kind.
    return static_cast<int>(item) <= static_cast<int>(PopupItemId::pBN);
}

std::u16string MarkupText(PopupItemId item, std::u16string_view selected) {
    switch (item) {
    case PopupItemId::h5:
        return Wrap(u"h5", selected);
    case PopupItemId::pcent:
        return Wrap(u"center", selected);
    case PopupItemId::Italics:
        return Wrap(u"i", selected);
    case PopupItemId::Bold:
        return Wrap(u"b", selected);
    case PopupItemId::PUnder:
        return Wrap(u"u", selected);
    case PopupItemId::pSub:
        return Wrap(u"sup", selected);
    case PopupItemId::ulist:
        return Wrap(u"ul", selected);
    case PopupItemId::Pol:
        return Wrap(u"ol", selected);
    case PopupItemId::PList:
        return Wrap(u"li", selected);
    case PopupItemId::pPara:
        // The menu offers this item without a selection too; then a lone opening tag is written
        // instead of an empty pair.
        return selected.empty() ? std::u16string(u"<p>") : Wrap(u"p", selected);
    case PopupItemId::br:
        return std::u16string(selected) + u"<br>";
    case PopupItemId::preFootnote1:
        return std::u16string(PreFootnote);
    case PopupItemId::pem:
        return u"&#8212;";
    case PopupItemId::pHR:
        return u"<hr>";
    case PopupItemId::PPic:
        return std::u16string(PictureLink);
    case PopupItemId::Purl:
        // With nothing selected the default text stands in, so the link has something to show.
        return u"<a href=\"" + MakerUrl() + u"\" target=\"_new\">" +
               std::u16string(selected.empty() ? DefaultLinkText : selected) + u"</a>";
    case PopupItemId::pBN:
        // "pre Footnote" first, then the Back/Next line at the caret it leaves.
        return std::u16string(PreFootnote) + std::u16string(BackNextLine);
    default:
        throw std::invalid_argument("not a markup command");
    }
}

} // namespace scrivlet
