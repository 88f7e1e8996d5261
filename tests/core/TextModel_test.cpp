// The text model: the Windows-1252 table, the encoding rule of loaded files, line breaks.
#include "app/convert/FileText.h"
#include "app/convert/LineBreaks.h"
#include "app/convert/Windows1252.h"

#include <gtest/gtest.h>

using namespace scrivlet;

// Checks the text helpers one at a time: bytes to characters and back, file bytes to pane text,
// line breaks, and the test for binary data. The round trip covers all 256 byte values, so no two
// bytes may share a character.
TEST(Windows1252, EveryByteRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        const char16_t u = Win1252ToUnicode(static_cast<unsigned char>(b));
        EXPECT_EQ(UnicodeToWin1252(u), b) << b;
    }
    EXPECT_EQ(Win1252ToUnicode(0x80), u'\u20AC');
    EXPECT_EQ(Win1252ToUnicode(0x83), u'\u0192');
    // 0x81 and 0x9D have no character in Windows-1252. They keep their own value, so that the way
    // back still finds them.
    EXPECT_EQ(Win1252ToUnicode(0x81), u'\u0081');
    EXPECT_EQ(Win1252ToUnicode(0x9D), u'\u009D');
    // -1 marks a character the code page cannot hold; it cannot be confused with a byte.
    EXPECT_EQ(UnicodeToWin1252(0x4E2D), -1);
    EXPECT_EQ(UnicodeToWin1252(0x1F600), -1);
}

TEST(FileText, EncodingRule) {
    // A surrogate written as three bytes is not valid UTF-8, so "\xED\xA0\x80" is kept as
    // Windows-1252. The byte-order mark is dropped from the pane text.
    const struct {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        std::string pane;
    } cases[] = {
        {"ascii", "plain\nlines", TextEncoding::Windows1252, "plain\r\nlines"},
        {"latin", "caf\xE9", TextEncoding::Windows1252, "caf\xE9"},
        {"utf8", "caf\xC3\xA9 \xE2\x82\xAC", TextEncoding::Utf8, "caf\xE9 \x80"},
        {"utf8 beyond the code page", "\xE4\xB8\xAD!", TextEncoding::Utf8, "&#20013;!"},
        {"bom", "\xEF\xBB\xBFhi\r", TextEncoding::Utf8, "hi\r\n"},
        {"broken utf8", "\xC3\xA9 \xC3", TextEncoding::Windows1252, "\xC3\xA9 \xC3"},
        {"surrogate encoded", "\xED\xA0\x80", TextEncoding::Windows1252, "\xED\xA0\x80"},
    };
    for (const auto& c : cases) {
        TextEncoding detected{};
        EXPECT_EQ(FileBytesToPaneText(c.bytes, &detected), c.pane) << c.name;
        EXPECT_EQ(detected, c.encoding) << c.name;
    }
}

TEST(LineBreaks, LoneCrAndLfBecomeCrLf) {
    // A CR belongs to an LF only when the LF comes right after it. "\n\r" is therefore two breaks,
    // and "\r\r\n" is a lone CR followed by a full pair, also two.
    const struct {
        std::string in, out;
    } cases[] = {{"a\rb", "a\r\nb"},
                 {"a\nb", "a\r\nb"},
                 {"a\r\nb", "a\r\nb"},
                 {"\n\r", "\r\n\r\n"},
                 {"\r\r\n", "\r\n\r\n"},
                 {"x\r", "x\r\n"},
                 {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizeLineBreaks(c.in), c.out);
        EXPECT_EQ(HasOnlyCrLf(c.out), true);
    }
    EXPECT_FALSE(HasOnlyCrLf("a\nb"));
}

TEST(FileText, BinaryMeansANulByte) {
    // The length is given because a string made from the literal alone would end at the NUL.
    EXPECT_TRUE(LooksBinary(std::string("ab\0c", 4)));
    EXPECT_FALSE(LooksBinary("abc\xFF"));
}
