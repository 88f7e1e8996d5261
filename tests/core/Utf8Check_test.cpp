// The UTF-8 check that decides a file's encoding: the edges of every sequence length, at every
// offset from the sixteen-byte steps of the search.
#include "app/files/TextEncoding.h"
#include "text/ByteSearch.h"
#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <random>

using namespace scrivlet;

namespace {

bool IsValidUtf8(const std::string& bytes) {
    return bytes::ValidUtf8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// The cases stand on both sides of each limit. C2 80 is U+0080, the least that needs two bytes,
// while C1 BF would spell U+007F in too many. ED 9F BF is U+D7FF and ED A0 80 the first surrogate.
// F4 8F BF BF is U+10FFFF and F4 90 80 80 one past it.
TEST(Utf8Check, SequenceEdgesAtEveryOffset) {
    const struct {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"\xC2\x80", true},
        {"\xC1\xBF", false},
        {"\xDF\xBF", true},
        {"\xE0\xA0\x80", true},
        {"\xE0\x9F\xBF", false},
        {"\xED\x9F\xBF", true},
        {"\xED\xA0\x80", false},
        {"\xEF\xBF\xBF", true},
        {"\xF0\x90\x80\x80", true},
        {"\xF0\x8F\xBF\xBF", false},
        {"\xF4\x8F\xBF\xBF", true},
        {"\xF4\x90\x80\x80", false},
        {"\xF5\x80\x80\x80", false},
        {"\x80", false},
        {"\xC3", false},
        {"\xE2\x82", false},
        {"\xF0\x9F\x98", false},
        {"\xC3\x41", false},
        {"\xE2\x82\xAC\xC3\xA9", true},
    };
    for (const auto& c : cases) {
        for (std::size_t offset = 0; offset < 40; ++offset) {
            // With nothing after it, a cut sequence runs into the end of the text; with letters
            // after it, it meets a byte that cannot continue it. Both must be refused.
            for (const std::string& after : {std::string(), std::string(30, 'z')}) {
                const std::string bytes = std::string(offset, 'a') + c.bytes + after;
                EXPECT_EQ(IsValidUtf8(bytes), c.valid) << offset << ": " << c.bytes;
                EXPECT_EQ(DetectEncoding(bytes),
                          c.valid ? TextEncoding::Utf8 : TextEncoding::Windows1252)
                    << offset << ": " << c.bytes;
            }
        }
    }
    // Plain ASCII and the empty text are valid UTF-8 too, but are reported as Windows-1252. Utf8
    // needs at least one longer sequence.
    EXPECT_EQ(DetectEncoding(std::string(100, 'a')), TextEncoding::Windows1252);
    EXPECT_EQ(DetectEncoding(""), TextEncoding::Windows1252);
}

TEST(Utf8Check, LongTextsWithOneFaultAnywhere) {
    std::string valid;
    while (valid.size() < 5000)
        valid += "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 plain words ";
    EXPECT_TRUE(IsValidUtf8(valid));
    EXPECT_EQ(DetectEncoding(valid), TextEncoding::Utf8);
    // Places must be chosen with care: the text repeats every 27 bytes, and at offset 6 of a
    // repeat stands the first byte of the euro sign. Putting E9 there gives E9 82 AC, which is
    // valid, so the text would not be broken.
    for (const std::size_t at : {0u, 17u, 1023u, 1024u, 1040u, 2500u, 4999u}) {
        std::string broken = valid;
        broken[at] = '\xE9'; // a Windows-1252 letter
        EXPECT_FALSE(IsValidUtf8(broken)) << at;
        EXPECT_EQ(DetectEncoding(broken), TextEncoding::Windows1252) << at;
    }
}

// Decodes each sequence into its code point and checks the rules on that.
bool ReferenceValid(const std::string& text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned c = s[i];
        // Deliberately loose: C0, C1 and F5 to F7 get a length here and are refused later by the
        // value of their code point. A continuation byte or anything from F8 up gets 0.
        const int len = c < 0x80                ? 1
                        : c >= 0xC0 && c < 0xE0 ? 2
                        : c >= 0xE0 && c < 0xF0 ? 3
                        : c >= 0xF0 && c < 0xF8 ? 4
                                                : 0;
        if (len == 0 || i + len > n)
            return false;
        // The shift leaves the lead byte's own bits: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four. For C3 A9 this gives 3, and the loop then makes 3 * 64 + 0x29 = 0xE9.
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Indexed by length, the smallest code point that needs that many bytes. C1 BF decodes to
        // 0x7F, below 0x80, and is refused as too long.
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(len);
    }
    return true;
}

TEST(Utf8Check, MatchesADecodingCheckOnRandomBytes) {
    // Bytes at the edges of the ranges that the rules tell apart, so short random texts often come
    // close to valid sequences.
    const std::string bytes = "a \x80\x8F\x90\x9F\xA0\xBF\xC0\xC2\xDF\xE0\xED\xEF\xF0\xF4\xF5\xFF";
    std::mt19937 rng(5);
    for (int round = 0; round < 50000; ++round) {
        std::string s(rng() % 48, 'a');
        for (char& c : s)
            c = bytes[rng() % bytes.size()];
        ASSERT_EQ(IsValidUtf8(s), ReferenceValid(s)) << s;
    }
}

// The one decoder reads back what the encoder wrote, for every code point, and nothing of a
// sequence cut short.
TEST(Utf8Check, DecoderReadsBackEveryCodePoint) {
    std::string bytes;
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        // AppendUtf8 adds to the string, so the previous code point must go first.
        bytes.clear();
        AppendUtf8(bytes, cp);
        const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
        char32_t got = 0;
        // The result is the number of bytes read. U+0000 therefore gives 1, and 0 is free to mean
        // failure.
        ASSERT_EQ(DecodeUtf8(s, bytes.size(), got), bytes.size()) << unsigned(cp);
        ASSERT_EQ(got, cp);
        if (bytes.size() > 1) {
            // The missing byte is still in memory behind the pointer, so this holds only if the
            // decoder respects the length it is given.
            ASSERT_EQ(DecodeUtf8(s, bytes.size() - 1, got), 0u) << unsigned(cp);
        }
    }
}

} // namespace
