// The load rule shared by the window and scrivlet-convert: UTF-16 with a byte-order mark is
// decoded (its mark becomes the UTF-8 mark, so the UTF-8 reading drops exactly one), NUL bytes
// anywhere else mean the file is not text.
#include "app/files/FileBytesCheck.h"
#include "app/files/RefusalText.h"

#include "app/files/PaneTextOfFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace scrivlet;

TEST(FileBytesCheck, Utf16AndNulRule) {
    using R = FileBytesRefusal;
    const struct {
        const char* name;
        std::string bytes;
        R refusal;
        std::string utf8; // when decoded as UTF-16
        std::size_t offset = 0;
    } cases[] = {
        {"plain text stays as it is", "caf\xE9\r\n", R::None, ""},
        {"empty", "", R::None, ""},
        {"NUL in Windows-1252 text", std::string("ab\0", 3), R::HoldsNul, "", 2},
        {"NUL after a UTF-8 mark", std::string("\xEF\xBB\xBF\0", 4), R::HoldsNul, "", 3},
        {"little endian",
         std::string("\xFF\xFE"
                     "A\0\xE9\0\xAC\x20",
                     8),
         R::None,
         "\xEF\xBB\xBF"
         "A\xC3\xA9\xE2\x82\xAC"},
        {"big endian with a pair", std::string("\xFE\xFF\xD8\x3D\xDE\x00\0\n", 8), R::None,
         "\xEF\xBB\xBF\xF0\x9F\x98\x80\n"},
        {"mark alone", "\xFF\xFE", R::None, "\xEF\xBB\xBF"},
        {"mark, then U+FEFF", "\xFE\xFF\xFE\xFF", R::None, "\xEF\xBB\xBF\xEF\xBB\xBF"},
        {"odd length",
         std::string("\xFF\xFE"
                     "A\0B",
                     5),
         R::Utf16OddLength, "", 4},
        {"high surrogate at the end",
         std::string("\xFF\xFE"
                     "A\0\x3D\xD8",
                     6),
         R::Utf16UnpairedSurrogate, "", 4},
        {"high surrogate before a letter", std::string("\xFE\xFF\xD8\x3D\0A", 6),
         R::Utf16UnpairedSurrogate, "", 2},
        {"low surrogate alone", std::string("\xFE\xFF\xDE\x00", 4), R::Utf16UnpairedSurrogate, "",
         2},
        {"U+0000",
         std::string("\xFF\xFE"
                     "A\0\0\0",
                     6),
         R::Utf16HoldsNul, "", 4},
    };
    for (const auto& c : cases) {
        const CheckedFileBytes checked = CheckFileBytes(c.bytes);
        EXPECT_EQ(checked.Refusal, c.refusal) << c.name;
        EXPECT_EQ(checked.Text, c.utf8) << c.name;
        EXPECT_EQ(checked.Offset, c.offset) << c.name;
        EXPECT_EQ(RefusalText(checked).empty(), c.refusal == R::None) << c.name;
    }
    EXPECT_EQ(RefusalText(CheckFileBytes(std::string("a\0", 2))),
              "not a text file (it holds NUL bytes)");
}

// Decoded UTF-16 goes on as UTF-8 text does: the same pane text for the same characters.
TEST(FileBytesCheck, Utf16ConvertsLikeUtf8) {
    const std::string utf16 = std::string("\xFF\xFE"
                                          "c\0a\0f\0\xE9\0\n\0\x2D\x4E",
                                          14);
    const CheckedFileBytes checked = CheckFileBytes(utf16);
    ASSERT_TRUE(checked.Utf16);
    EXPECT_EQ(FileBytesToPaneText(checked.Text), FileBytesToPaneText("caf\xC3\xA9\n\xE4\xB8\xAD"));
    EXPECT_EQ(FileBytesToPaneText(checked.Text), "caf\xE9\r\n&#20013;");
}

// A UTF-16 file read a piece at a time, piece edges falling everywhere (odd bytes, halves of a
// pair, the buffer's own edge): the same answer as the bytes held whole.
TEST(FileBytesCheck, Utf16InPiecesAnswersAsHeldWhole) {
    const auto le = [](const std::u16string& units) {
        std::string b = "\xFF\xFE";
        for (const char16_t u : units) {
            b += static_cast<char>(u & 0xFF);
            b += static_cast<char>(u >> 8);
        }
        return b;
    };
    const std::u16string pair = u"\U0001F600";
    // Units up to the end of the first 256 KiB piece read after the mark.
    const std::u16string toEdge((256 * 1024) / 2 - 1, u'a');
    const std::string files[] = {
        le(u""),
        le(u"A\u00E9\u20AC" + pair + u"\r\nx\uFEFF"),
        std::string("\xFE\xFF\xD8\x3D\xDE\x00\0\n", 8),
        le(u"ab") + "c",
        le(u"A" + pair.substr(0, 1)),
        le(u"A" + pair.substr(1) + u"b"),
        le(u"ab" + std::u16string(1, 0) + u"c"),
        le(toEdge + pair + u"b"),
        le(toEdge + u"b" + pair),
        le(toEdge + std::u16string(1, 0)),
        le(toEdge + pair.substr(0, 1) + u"b"),
        le(toEdge + u"bc") + "d",
    };
    for (std::size_t k = 0; k < std::size(files); ++k) {
        const std::string& file = files[k];
        const CheckedFileBytes whole = CheckFileBytes(file);
        for (const std::size_t step : {1, 2, 3, 5, 8, 1 << 20}) {
            const auto read = [&](std::size_t at, char* to, std::size_t size) {
                const std::size_t n = std::min({size, step, file.size() - at});
                std::copy_n(file.data() + at, n, to);
                return n;
            };
            const CheckedFileBytes pieces =
                CheckUtf16InPieces(file.size(), file[0] == '\xFE', read);
            const std::string name =
                "file " + std::to_string(k) + " in steps of " + std::to_string(step);
            ASSERT_TRUE(pieces.Utf16) << name;
            EXPECT_EQ(pieces.BigEndian, whole.BigEndian) << name;
            EXPECT_EQ(pieces.Refusal, whole.Refusal) << name;
            EXPECT_EQ(pieces.Offset, whole.Offset) << name;
            EXPECT_TRUE(pieces.Text == whole.Text) << name;
        }
    }
}
