// The link commands' texts.
#include "app/commands/LinkMarkup.h"

#include <array>

namespace scrivlet {

namespace {

// Besides the ASCII blanks this takes in the no-break space and U+2029, the paragraph separator.
// SingleAddress uses it both to trim the ends and to refuse blanks inside.
bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xA0 || c == 0x2029;
}

// Characters a path segment holds as they are; ':' is left out, as a first segment holding
// one would read as a scheme.
bool KeptInPath(char32_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // The cast drops the upper bits, so U+1002D would pass for "-"; the test against 0x80 rules
    // such characters out. "%", "#" and "?" are not in the set, so in a file name they are escaped
    // rather than read as URL syntax.
    return std::u16string_view(u"-._~/!$'()*+,;=@").find(static_cast<char16_t>(c)) !=
               std::u16string_view::npos &&
           c < 0x80;
}

// Writes the character's UTF-8 bytes, each as "%" and two hex digits, high digit first: U+00E9
// becomes the bytes C3 A9, so "%C3%A9". Surrogates must be resolved before the call, as they have
// no UTF-8 form.
void AppendUtf8Escaped(std::u16string& out, char32_t c) {
    std::array<unsigned char, 4> bytes{};
    std::size_t n = 0;
    if (c < 0x80) {
        bytes[n++] = static_cast<unsigned char>(c);
    } else if (c < 0x800) {
        bytes[n++] = static_cast<unsigned char>(0xC0 | (c >> 6));
        bytes[n++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        bytes[n++] = static_cast<unsigned char>(0xE0 | (c >> 12));
        bytes[n++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        bytes[n++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    } else {
        bytes[n++] = static_cast<unsigned char>(0xF0 | (c >> 18));
        bytes[n++] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
        bytes[n++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        bytes[n++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    }
    constexpr std::u16string_view Hex = u"0123456789ABCDEF";
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(u'%');
        out.push_back(Hex[bytes[i] >> 4]);
        out.push_back(Hex[bytes[i] & 0xF]);
    }
}

// Only the text is folded, and only A to Z, so the prefix has to be given in lower case.
bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

} // namespace

// For raw text, and to be applied once: an "&amp;" already there would become "&amp;amp;". The
// result fits a value in double quotes; "<" and single quotes stay as they are.
std::u16string AttributeText(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (const char16_t c : text) {
        if (c == u'&')
            out += u"&amp;";
        else if (c == u'"')
            out += u"&quot;";
        else
            out.push_back(c);
    }
    return out;
}

std::u16string EscapedPath(std::u16string_view path) {
    std::u16string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        char32_t c = path[i];
        if (c == u'\\') {
            out.push_back(u'/');
            continue;
        }
        // A pair of surrogates is one character; a lone one stands for U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < path.size() && path[i + 1] >= 0xDC00 &&
            path[i + 1] <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // low half is then skipped, or it would be escaped again as a lone one.
            c = 0x10000 + ((c - 0xD800) << 10) + (path[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (KeptInPath(c))
            out.push_back(static_cast<char16_t>(c));
        else
            AppendUtf8Escaped(out, c);
    }
    return out;
}

// Src and alt go in unchanged, so both must already be fit for a quoted attribute; alt's range is
// counted in that form.
PictureTag FilledPictureTag(std::u16string_view src, std::u16string_view alt, int width,
                            int height) {
    PictureTag made;
    made.Tag = u"<img src=\"";
    made.Tag.append(src).append(u"\" alt=\"");
    // Measured right after the opening quote of alt, so the range covers the value alone: with
    // "a.png" as src it starts at 10 + 5 + 7 = 22.
    made.AltStart = made.Tag.size();
    made.AltLength = alt.size();
    made.Tag.append(alt).append(u"\" width=");
    for (const char c : std::to_string(width))
        made.Tag.push_back(static_cast<char16_t>(c));
    made.Tag.append(u" height=");
    for (const char c : std::to_string(height))
        made.Tag.push_back(static_cast<char16_t>(c));
    made.Tag.append(u" border=0>");
    return made;
}

// Only the address is escaped here. The text goes in as markup, so a caller with plain text has to
// escape it first.
std::u16string LinkTag(std::u16string_view address, std::u16string_view text) {
    std::u16string tag = u"<a href=\"" + AttributeText(address) + u"\">";
    tag.append(text).append(u"</a>");
    return tag;
}

std::optional<std::u16string> SingleAddress(std::u16string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    for (const char16_t c : text)
        if (IsSpace(c))
            return std::nullopt;
    // A scheme with nothing after it is no address, hence the size test. Empty text matches no
    // scheme and also gives nothing.
    for (const std::u16string_view scheme : {u"http://", u"https://", u"mailto:"})
        if (StartsWithNoCase(text, scheme) && text.size() > scheme.size())
            return std::u16string(text);
    return std::nullopt;
}

} // namespace scrivlet
