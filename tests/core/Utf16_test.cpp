// The UTF-16 decoder against the C library's iconv, both byte orders, and its faults.
#include "text/ByteSearch.h"
#include "text/Utf16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iconv.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace scrivlet;

namespace {

// Writes each unit as two bytes with no byte-order mark: U+4E2D becomes 4E 2D when big, 2D 4E
// otherwise. Surrogates are written as they stand, paired or not, so faulty texts can be built
// too.
std::string Bytes(const std::u16string& units, bool big) {
    std::string b;
    for (const char16_t u : units) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        b += big ? hi : lo;
        b += big ? lo : hi;
    }
    return b;
}

// iconv's reading of the same bytes; nullopt where it refuses them.
std::optional<std::string> IconvUtf8(const std::string& bytes, bool big) {
    // The names with a fixed byte order make iconv keep a leading U+FEFF as a character instead of
    // taking it as a byte-order mark.
    const iconv_t cd = iconv_open("UTF-8", big ? "UTF-16BE" : "UTF-16LE");
    // Twice the input is always enough: a two-byte unit gives at most three bytes of UTF-8, and a
    // four-byte surrogate pair gives four. One U+4E2D needs 3 bytes and gets 2 * 2 + 16 = 20.
    std::string out(bytes.size() * 2 + 16, '\0');
    // The cast is there because iconv takes a non-const pointer to its input; it moves the pointer
    // but does not write to the bytes.
    char* in = const_cast<char*>(bytes.data());
    char* o = out.data();
    std::size_t inLeft = bytes.size(), outLeft = out.size();
    const std::size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    // This covers both an invalid unit and an input that stops after a high surrogate. Running out
    // of room gives the same result, so the buffer size above has to stay sufficient.
    if (r == static_cast<std::size_t>(-1))
        return std::nullopt;
    // iconv counts outLeft down as it writes, so the difference is the length of the converted
    // text.
    out.resize(out.size() - outLeft);
    return out;
}

// The pieces leave out NUL on purpose: iconv converts it, while the decoder reports it as a fault,
// so the two would disagree. The lone surrogates may stay, because a high one drawn just before a
// low one forms a valid pair for both sides.
TEST(Utf16, MatchesIconvOnRandomTexts) {
    // Runs of ASCII long enough for the eight-unit steps, broken by every kind of unit.
    const std::vector<std::u16string> pieces = {u"plain ascii words here",
                                                u"a",
                                                u"\r\n",
                                                u"\u00E9",
                                                u"\u20AC",
                                                u"\u4E2D",
                                                u"\U0001F600",
                                                u"\u0100",
                                                u"\u7F41",
                                                u"\uFF0A",
                                                u"\u0080",
                                                u"\uFEFF",
                                                std::u16string(1, 0xD800),
                                                std::u16string(1, 0xDC00)};
    // The seed is fixed, so the round number printed on failure is enough to find the same text
    // again.
    std::mt19937 rng(16);
    for (int round = 0; round < 5000; ++round) {
        std::u16string text;
        for (int k = static_cast<int>(rng() % 40); k > 0; --k)
            text += pieces[rng() % pieces.size()];
        for (const bool big : {false, true}) {
            const std::string bytes = Bytes(text, big);
            std::string out;
            const Utf16Check check = DecodeUtf16ToUtf8(bytes, big, out);
            const auto want = IconvUtf8(bytes, big);
            // Only agreement on whether the text is valid is checked here. Which fault is
            // reported, and where, is left to the tests with fixed cases below.
            ASSERT_EQ(check.Fault == Utf16Fault::None, want.has_value()) << round;
            if (want)
                ASSERT_EQ(out, *want) << round;
            else
                ASSERT_EQ(out, "");
        }
    }
}

TEST(Utf16, FaultsAndWhereTheyAre) {
    const struct {
        const char* name;
        std::u16string units;
        std::size_t extraByte; // 1: one byte more, an odd length
        Utf16Fault fault;
        // Counted in bytes, not units: a NUL after 17 letters is at 34. For an odd length it is
        // the place of the leftover byte, and for a high surrogate without its partner it is the
        // surrogate itself, not the unit after it.
        std::size_t offset;
    } cases[] = {
        {"odd length", u"abcdefghijklmnop", 1, Utf16Fault::OddLength, 32},
        {"NUL after a long run", u"abcdefghijklmnopq" + std::u16string(1, 0), 0,
         Utf16Fault::HoldsNul, 34},
        {"NUL inside a block", std::u16string(u"abc") + char16_t(0) + u"efghijklmnop", 0,
         Utf16Fault::HoldsNul, 6},
        {"low surrogate alone", u"ab" + std::u16string(1, 0xDC00) + u"c", 0,
         Utf16Fault::UnpairedSurrogate, 4},
        {"high surrogate at the end", u"ab" + std::u16string(1, 0xD800), 0,
         Utf16Fault::UnpairedSurrogate, 4},
        {"high surrogate before ASCII", std::u16string(1, 0xDBFF) + u"x", 0,
         Utf16Fault::UnpairedSurrogate, 0},
    };
    for (const auto& c : cases) {
        for (const bool big : {false, true}) {
            std::string bytes = Bytes(c.units, big) + std::string(c.extraByte, 'x');
            // Starts with text in it to show that a fault empties the string, including what the
            // caller had there before the call.
            std::string out = "old";
            const Utf16Check check = DecodeUtf16ToUtf8(bytes, big, out);
            EXPECT_EQ(check.Fault, c.fault) << c.name;
            EXPECT_EQ(check.Offset, c.offset) << c.name;
            EXPECT_EQ(out, "") << c.name;
        }
    }
}

TEST(Utf16, ToldHowFarItHasRead) {
    const std::string bytes =
        Bytes(std::u16string(5 * Utf16ReleaseStep / 4, u'a'), false); // 2.5 steps
    std::vector<std::size_t> told;
    std::string out;
    // The callback is given a byte offset into the input, not a count of units or of bytes
    // written.
    DecodeUtf16ToUtf8(bytes, false, out, [&](std::size_t at) { told.push_back(at); });
    EXPECT_EQ(out, std::string(bytes.size() / 2, 'a'));
    // Two and a half steps give two calls: the half step left at the end is not reported.
    ASSERT_EQ(told.size(), 2u);
    // Only a lower bound, since a report may come somewhat after the step is passed. The next one
    // must still be a full step further on.
    EXPECT_GE(told[0], Utf16ReleaseStep);
    EXPECT_GE(told[1], told[0] + Utf16ReleaseStep);
    EXPECT_LE(told[1], bytes.size());
}

TEST(Utf16, EveryPlaceAroundTheStepsMatchesIconv) {
    // One unit or pair of each kind at every place in ASCII runs of 0 to 70 units: before,
    // inside and across the sixteen-unit steps, and in the short tail read one by one.
    const struct {
        const char* name;
        std::u16string units;
        Utf16Fault fault;
    } kinds[] = {
        {"surrogate pair", u"\U0001F600", Utf16Fault::None},
        {"DEL", u"\u007F", Utf16Fault::None},
        {"U+0080", u"\u0080", Utf16Fault::None},
        {"e acute", u"\u00E9", Utf16Fault::None},
        {"U+0100", u"\u0100", Utf16Fault::None},
        {"euro", u"\u20AC", Utf16Fault::None},
        {"U+7FFF", u"\u7FFF", Utf16Fault::None},
        {"U+8000", u"\u8000", Utf16Fault::None},
        {"U+FEFF", u"\uFEFF", Utf16Fault::None},
        {"U+FFFF", u"\uFFFF", Utf16Fault::None},
        {"NUL", std::u16string(1, 0), Utf16Fault::HoldsNul},
        {"high surrogate alone", std::u16string(1, 0xDBFF), Utf16Fault::UnpairedSurrogate},
        {"low surrogate alone", std::u16string(1, 0xDC00), Utf16Fault::UnpairedSurrogate},
        {"pair the wrong way round",
         {char16_t(0xDC00), char16_t(0xD800)},
         Utf16Fault::UnpairedSurrogate},
    };
    // Seventeen letters, one more than the sixteen-unit step, so each letter moves to another
    // place from one step to the next. DEL, the highest ASCII value, and the line breaks are among
    // them.
    const std::u16string letters = u"Ab1 ~z\u007F.\r\nQq9<&;@";
    for (std::size_t length = 0; length <= 70; ++length) {
        std::u16string ascii;
        for (std::size_t k = 0; k < length; ++k)
            ascii += letters[k % letters.size()];
        // Runs up to and including length, so the unit is also tried after the last letter, where
        // nothing follows it.
        for (std::size_t at = 0; at <= length; ++at) {
            for (const auto& kind : kinds) {
                std::u16string units = ascii;
                units.insert(at, kind.units);
                for (const bool big : {false, true}) {
                    const std::string bytes = Bytes(units, big);
                    std::string out = "old";
                    const Utf16Check check = DecodeUtf16ToUtf8(bytes, big, out);
                    const std::string where = std::string(kind.name) + " at " + std::to_string(at) +
                                              " of " + std::to_string(length) +
                                              (big ? " BE" : " LE");
                    ASSERT_EQ(check.Fault, kind.fault) << where;
                    if (kind.fault == Utf16Fault::None) {
                        // iconv is asked only about the valid kinds. It would accept the NUL that
                        // the decoder refuses, so the faults are checked against the table
                        // instead.
                        const auto want = IconvUtf8(bytes, big);
                        ASSERT_TRUE(want) << where;
                        // On success the decoder appends to what the string held, whereas a fault
                        // leaves it empty.
                        ASSERT_EQ(out, "old" + *want) << where;
                    } else {
                        // Each letter before the inserted unit takes two bytes, so a fault at
                        // place 17 is reported at 34. In the reversed pair the low surrogate comes
                        // first and is the one reported.
                        ASSERT_EQ(check.Offset, 2 * at) << where;
                        ASSERT_EQ(out, "") << where;
                    }
                    // An odd length is reported ahead of any other fault: with a NUL or a lone
                    // surrogate in the text as well, the result is still OddLength, at the
                    // leftover byte.
                    const Utf16Check odd = DecodeUtf16ToUtf8(bytes + "x", big, out);
                    ASSERT_EQ(odd.Fault, Utf16Fault::OddLength) << where;
                    ASSERT_EQ(odd.Offset, bytes.size()) << where;
                }
            }
        }
    }
}

TEST(Utf16, LongTextsMatchIconv) {
    // Far longer than the decoder's block, so characters of every width fall across its edge.
    const auto times = [](const std::u16string& piece, int n) {
        std::u16string s;
        for (int k = 0; k < n; ++k)
            s += piece;
        return s;
    };
    const struct {
        const char* name;
        std::u16string units;
    } cases[] = {
        {"ASCII", times(u"plain text ", 5000)},
        {"two-byte letters", times(u"\u00E9", 30000)},
        {"three-byte letters", times(u"\u4E2D", 30000)},
        {"surrogate pairs", times(u"\U0001F600", 20000)},
        {"mixed", times(u"ab\u4E2D\U0001F600\u00E9 words of ASCII.\r\n", 5000)},
    };
    for (const auto& c : cases) {
        for (const bool big : {false, true}) {
            const std::string bytes = Bytes(c.units, big);
            std::string out;
            ASSERT_EQ(DecodeUtf16ToUtf8(bytes, big, out).Fault, Utf16Fault::None) << c.name;
            // The call to value() throws if iconv refuses the text, so a case added here has to be
            // valid UTF-16.
            ASSERT_EQ(out, IconvUtf8(bytes, big).value()) << c.name;
            // The same text with a NUL at its end: refused there, nothing kept.
            const Utf16Check check = DecodeUtf16ToUtf8(bytes + std::string(2, '\0'), big, out);
            EXPECT_EQ(check.Fault, Utf16Fault::HoldsNul) << c.name;
            // The size is that of the text without the added NUL, which is exactly where the NUL
            // begins.
            EXPECT_EQ(check.Offset, bytes.size()) << c.name;
            // The string still held the whole text decoded by the first call, so this also shows
            // that earlier content is dropped.
            EXPECT_EQ(out, "") << c.name;
        }
    }
}

TEST(ByteSearch, Utf16NarrowingStopsAtTheFirstUnitThatIsNotOneByte) {
    // Units whose one byte alone would pass are the traps, and those that the vector form's
    // saturation turns into 0xFF or 0.
    const std::vector<char16_t> traps = {0,      0x80,   0x9F,   0xA0,   0xE9,   0xFF,
                                         0x100,  0x141,  0x1A0,  0x4100, 0x7F41, 0x7FFF,
                                         0x8000, 0x8041, 0xD800, 0xFF41, 0xFFFF};
    using Narrow = unsigned (*)(const unsigned char*, bool, char*);
    const auto ascii = [](char16_t u) { return u > 0 && u < 0x80; };
    // The gap from 0x80 to 0x9F is needed because a Windows-1252 byte there need not mean the
    // character of the same value. From 0xA0 to 0xFF the two agree, so the unit's low byte can be
    // kept.
    const auto latin = [](char16_t u) { return (u > 0 && u < 0x80) || (u >= 0xA0 && u <= 0xFF); };
    const struct {
        const char* name;
        Narrow narrow;
        bool (*takes)(char16_t);
    } forms[] = {
        {"plain ASCII", bytes::Plain::NarrowUtf16Ascii16, ascii},
        {"plain Latin", bytes::Plain::NarrowUtf16Latin16, latin},
#if defined(SCRIVLET_HAVE_SSE2)
        {"simd ASCII", bytes::Simd::NarrowUtf16Ascii16, ascii},
        {"simd Latin", bytes::Simd::NarrowUtf16Latin16, latin},
#endif
    };
    // Exactly sixteen characters, the number of units one call reads. It includes 0x01 and 0x7F,
    // the lowest and highest values that the ASCII form must accept.
    const std::string plain = "Ab1 ~z\x7F.\x01qQ9<&;@";
    for (const auto& f : forms) {
        for (const bool big : {false, true}) {
            // The value -1 stands for a run without a trap, in which all sixteen units must be
            // taken.
            for (int at = -1; at < 16; ++at) {
                for (const char16_t trap : traps) {
                    std::u16string units(plain.begin(), plain.end());
                    if (at >= 0)
                        units[at] = trap;
                    const std::string in = Bytes(units, big);
                    char out[16];
                    // The filler does not occur in the plain text or among the bytes of the traps,
                    // so a place counted as narrowed but never written shows up in the comparison.
                    std::fill(std::begin(out), std::end(out), '#');
                    // The result is the number of units taken before the first refused one. With
                    // 0xE9 at place 5 the ASCII form must return 5 and the Latin form 16.
                    const unsigned want = at < 0 || f.takes(trap) ? 16 : static_cast<unsigned>(at);
                    ASSERT_EQ(f.narrow(reinterpret_cast<const unsigned char*>(in.data()), big, out),
                              want)
                        << f.name << " at " << at << " trap " << int(trap);
                    // Only the counted bytes are compared; what a form leaves in the rest of the
                    // buffer is not part of the check. Comparing with the full unit catches a high
                    // byte that was wrongly dropped.
                    for (unsigned k = 0; k < want; ++k)
                        ASSERT_EQ(static_cast<unsigned char>(out[k]), units[k]) << f.name;
                }
            }
        }
    }
    // The step over thirty-two units: all or nothing.
    using Whole = bool (*)(const unsigned char*, bool, char*);
    const std::pair<const char*, Whole> wholeForms[] = {
        {"plain", bytes::Plain::NarrowUtf16Latin32},
#if defined(SCRIVLET_HAVE_SSE2)
        {"simd", bytes::Simd::NarrowUtf16Latin32},
#endif
    };
    for (const auto& [name, narrow] : wholeForms) {
        for (const bool big : {false, true}) {
            for (int at = -1; at < 32; ++at) {
                for (const char16_t trap : traps) {
                    std::u16string units(plain.begin(), plain.end());
                    // Doubled to the thirty-two units that one call of these forms reads.
                    units += units;
                    if (at >= 0)
                        units[at] = trap;
                    const std::string in = Bytes(units, big);
                    char out[32];
                    const bool want = at < 0 || latin(trap);
                    ASSERT_EQ(narrow(reinterpret_cast<const unsigned char*>(in.data()), big, out),
                              want)
                        << name << " at " << at << " trap " << int(trap);
                    // After a refusal the buffer is not looked at: it was never filled here, and
                    // its content then has no meaning for the test.
                    for (unsigned k = 0; want && k < 32; ++k)
                        ASSERT_EQ(static_cast<unsigned char>(out[k]), units[k]) << name;
                }
            }
        }
    }
}

} // namespace
