// The link commands' texts: escaped paths, attribute text, the filled picture tag and which
// clipboard texts count as one address.
#include "app/commands/LinkMarkup.h"

#include <gtest/gtest.h>

namespace scrivlet {
namespace {

// Checks the link texts by turning UTF-16 results into byte strings that the test library can
// compare and print. Narrow keeps ASCII and writes a question mark for any other code unit, so a
// surrogate pair gives two. The tests then cover path escaping, the finished tags and the
// recognition of a single address.
std::string Narrow(std::u16string_view s) {
    std::string out;
    for (const char16_t c : s)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

TEST(LinkMarkup, PathsAreEscapedWhereAUrlNeedsIt) {
    // Characters beyond ASCII are escaped by their UTF-8 bytes: U+00E9 gives C3 A9, and a
    // surrogate pair gives one four-byte sequence. A backslash becomes a slash, and a percent sign
    // is escaped itself.
    const std::pair<std::u16string_view, std::string_view> cases[] = {
        {u"pics/cat one.png", "pics/cat%20one.png"},
        {u"../up/a-b_c.~d.gif", "../up/a-b_c.~d.gif"},
        {u"a\\b.png", "a/b.png"},
        {u"100%#?\"<>.png", "100%25%23%3F%22%3C%3E.png"},
        {u"c:d.png", "c%3Ad.png"}, // would read as a scheme
        {u"caf\u00e9.jpg", "caf%C3%A9.jpg"},
        {u"\u4e2d.png", "%E4%B8%AD.png"},
        {u"\U0001F600.png", "%F0%9F%98%80.png"},
        {u"x&y=1.png", "x%26y=1.png"},
    };
    // The expected texts are pure ASCII, so a character left unescaped would show up as a question
    // mark and fail.
    for (const auto& [path, escaped] : cases)
        EXPECT_EQ(Narrow(EscapedPath(path)), escaped) << Narrow(path);
}

TEST(LinkMarkup, TagsFillTheSnippetsShapeWithAttributeText) {
    EXPECT_EQ(Narrow(AttributeText(u"a&b \"c\" <d>")), "a&amp;b &quot;c&quot; <d>");
    const PictureTag picture = FilledPictureTag(u"pics/cat%20one.png", u"cat one", 640, 480);
    EXPECT_EQ(Narrow(picture.Tag),
              "<img src=\"pics/cat%20one.png\" alt=\"cat one\" width=640 height=480 border=0>");
    // The start and length locate the alt text inside the tag: here it begins at offset 35 and is
    // 7 long.
    EXPECT_EQ(Narrow(picture.Tag.substr(picture.AltStart, picture.AltLength)), "cat one");
    EXPECT_EQ(Narrow(LinkTag(u"https://x.example/?a=1&b=\"2\"", u"word")),
              "<a href=\"https://x.example/?a=1&amp;b=&quot;2&quot;\">word</a>");
}

TEST(LinkMarkup, OnlyOneWebOrMailAddressCounts) {
    // A null address means the text is refused. Outer white space is dropped, the scheme may be in
    // capitals and keeps them, and a scheme with nothing after it is not enough.
    const std::pair<std::u16string_view, const char*> cases[] = {
        {u"https://example.org/page", "https://example.org/page"},
        {u"  http://example.org \n", "http://example.org"},
        {u"HTTPS://EXAMPLE.ORG", "HTTPS://EXAMPLE.ORG"},
        {u"mailto:me@example.org", "mailto:me@example.org"},
        {u"https://a.example https://b.example", nullptr},
        {u"see https://a.example", nullptr},
        {u"ftp://example.org", nullptr},
        {u"https://", nullptr},
        {u"example.org", nullptr},
        {u"", nullptr},
    };
    for (const auto& [text, address] : cases) {
        SCOPED_TRACE(Narrow(text));
        const auto found = SingleAddress(text);
        // This must stop the test on a mismatch, since the comparison below reads both the result
        // and the address.
        ASSERT_EQ(found.has_value(), address != nullptr);
        if (found) {
            EXPECT_EQ(Narrow(*found), address);
        }
    }
}

} // namespace
} // namespace scrivlet
