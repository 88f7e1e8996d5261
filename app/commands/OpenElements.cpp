// The open elements before the caret.
#include "app/commands/OpenElements.h"

#include <array>
#include <vector>

namespace scrivlet {

namespace {

// Finds the element a closing tag at the caret would belong to, by scanning the text once from its
// start and keeping a stack of open names. InnermostOpenElement jumps from one "<" to the next,
// reads the name with NameChar and pushes or pops. SameName compares through Lower, so case
// differences in ASCII letters do not matter. The top of the stack at the end is the answer.
char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

// A name listed here is never pushed, so a closing tag such as "</p>" finds no match and leaves
// the stack alone.
bool NeverClosed(std::u16string_view name) {
    constexpr std::array<std::u16string_view, 15> Names{
        u"area", u"base", u"br", u"col",   u"embed",  u"hr",    u"img", u"input",
        u"link", u"meta", u"p",  u"param", u"source", u"track", u"wbr"};
    for (const std::u16string_view n : Names)
        if (SameName(name, n))
            return true;
    return false;
}

bool NameChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u':';
}

} // namespace

std::optional<std::u16string> InnermostOpenElement(std::u16string_view before) {
    std::vector<std::u16string_view> open;
    for (std::size_t at = before.find(u'<'); at != std::u16string_view::npos;
         at = before.find(u'<', at + 1)) {
        const std::u16string_view rest = before.substr(at + 1);
        if (rest.starts_with(u"!--")) {
            // The search starts behind the four characters of "<!--", so the opening's own dashes
            // cannot count as the end.
            const std::size_t end = before.find(u"-->", at + 4);
            if (end == std::u16string_view::npos)
                break;
            at = end;
            continue;
        }
        const bool closing = rest.starts_with(u"/");
        const std::size_t from = closing ? 1 : 0;
        std::size_t length = 0;
        while (from + length < rest.size() && NameChar(rest[from + length]))
            ++length;
        // "<!DOCTYPE", "<?", a lone "<" and an unfinished tag name are no element.
        if (length == 0 || from + length == rest.size())
            continue;
        const std::u16string_view name = rest.substr(from, length);
        const std::size_t end = before.find(u'>', at);
        if (end == std::u16string_view::npos)
            break; // the tag is still being written
        if (closing) {
            // Searches from the innermost element outwards and drops the match with everything
            // inside it: in "<ul><li>x</ul>" the stack [ul, li] becomes empty. A closing tag
            // without a match changes nothing.
            for (std::size_t i = open.size(); i-- > 0;)
                if (SameName(open[i], name)) {
                    open.resize(i);
                    break;
                }
        } else if (!NeverClosed(name) && before[end - 1] != u'/') {
            open.push_back(name);
        }
        // Going on from the ">" keeps a "<" inside the tag's attributes from being read as a new
        // tag.
        at = end;
    }
    if (open.empty())
        return std::nullopt;
    return std::u16string(open.back());
}

} // namespace scrivlet
