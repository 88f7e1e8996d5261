// The byte searches in both their forms, each held to an obvious loop written here: every
// byte value at every position of a block, lengths across the sixteen-byte steps, and inputs
// sized exactly so that a read past the end shows under the sanitizers.
#include "text/ByteSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace scrivlet;

namespace {

// Runs each byte search through a table of function pointers, so one test body covers the plain
// form and, where it is built, the SIMD form. The expected answer comes from a simple loop or from
// where the test put its bytes. The UTF-8 tests share a decoder written here, which judges valid
// and broken input alike. Inputs are laid out so that position, length and neighbouring bytes vary
// independently of the sixteen-byte blocks the searches work in.
struct Form {
    const char* Name;
    std::uint32_t (*Specials16)(const unsigned char*, unsigned char);
    std::size_t (*FirstHigh)(const unsigned char*, std::size_t);
    bool (*WidenAscii16)(const unsigned char*, char16_t*);
    unsigned (*NarrowAscii8)(const char16_t*, char*);
    bool (*ValidUtf8)(const unsigned char*, std::size_t);
};

// The second row exists only where SSE2 is available; elsewhere the same tests run on the plain
// form alone.
const Form Forms[] = {
    {"plain", bytes::Plain::Specials16, bytes::Plain::FirstHigh, bytes::Plain::WidenAscii16,
     bytes::Plain::NarrowAscii8, bytes::Plain::ValidUtf8},
#if defined(SCRIVLET_HAVE_SSE2)
    {"simd", bytes::Simd::Specials16, bytes::Simd::FirstHigh, bytes::Simd::WidenAscii16,
     bytes::Simd::NarrowAscii8, bytes::Simd::ValidUtf8},
#endif
};

using Bytes = std::vector<unsigned char>;

std::string Hex(const Bytes& b) {
    std::string s;
    // Two hex digits, a space and the closing null fill this exactly.
    char x[4];
    for (unsigned char c : b) {
        std::snprintf(x, sizeof x, "%02X ", c);
        s += x;
    }
    return s;
}

// Code point by code point, with the ranges of the Unicode table spelled out.
bool ReferenceUtf8(const Bytes& b) {
    // The step is taken inside the loop, since it depends on the length of the sequence: one for
    // ASCII, otherwise len.
    for (std::size_t i = 0; i < b.size();) {
        const unsigned c = b[i];
        std::size_t len;
        // The smallest code point that needs this length. C0 80 decodes to 0, which is below 0x80,
        // so it is refused as overlong.
        char32_t cp, least;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1F, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0F, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07, least = 0x10000;
        } else {
            // Reached by a continuation byte (80 to BF) standing where a sequence must start, and
            // by F8 to FF, which start none.
            return false;
        }
        // Must come before the continuation bytes are read: a sequence cut off by the end is a
        // fault, and the loop below would index past the vector.
        if (i + len > b.size())
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((b[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (b[i + k] & 0x3F);
        }
        // ED A0 80 gives 0xD800, a surrogate, and F4 90 80 80 gives 0x110000, one past the last
        // code point. Both have well-formed bits and are caught only here.
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

TEST(ByteSearch, SpecialsMarkEveryCandidateByteAtEveryPosition) {
    for (const Form& f : Forms) {
        // The second argument is one more byte to mark. A line feed is marked in either case, so
        // passing it here means that a carriage return must be left unmarked.
        for (const unsigned char cr : {'\r', '\n'}) {
            for (int at = 0; at < 16; ++at) {
                for (int v = 0; v < 256; ++v) {
                    // The filler 'a' is not special, so at most one bit is expected: '<' at
                    // position 3 gives 1 << 3, which is 8.
                    Bytes block(16, 'a');
                    block[at] = static_cast<unsigned char>(v);
                    std::uint32_t want = 0;
                    for (int k = 0; k < 16; ++k) {
                        const unsigned char c = block[k];
                        // The view leaves out the literal's closing null, so byte 0 is not
                        // expected to be marked.
                        if (c >= 0x80 || c == cr ||
                            std::string_view("<&@.\n").find(static_cast<char>(c)) !=
                                std::string_view::npos)
                            want |= 1u << k;
                    }
                    ASSERT_EQ(f.Specials16(block.data(), cr), want)
                        << f.Name << " byte " << v << " at " << at << " cr " << int(cr);
                }
            }
        }
    }
}

TEST(ByteSearch, FirstHighByteAtEveryPositionOfEveryLength) {
    for (const Form& f : Forms) {
        for (std::size_t n = 0; n <= 70; ++n) {
            // With at equal to n no high byte is placed, and the answer for "none" is the length
            // itself. That also covers the empty input.
            for (std::size_t at = 0; at <= n; ++at) {
                for (const unsigned char high : {0x80, 0xC3, 0xFF}) {
                    // 0x7F is the highest byte that is still ASCII, so a limit that is off by one
                    // shows at once.
                    Bytes b(n, 0x7F);
                    if (at < n)
                        b[at] = high;
                    // A second high byte later must not be the one found.
                    if (at + 5 < n)
                        b[at + 5] = 0x80;
                    ASSERT_EQ(f.FirstHigh(b.data(), n), at)
                        << f.Name << " length " << n << " high byte at " << at;
                }
            }
        }
    }
}

TEST(ByteSearch, WideningTakesOnlyBlocksOfAsciiWithoutBreaks) {
    for (const Form& f : Forms) {
        for (int at = 0; at < 16; ++at) {
            for (int v = 0; v < 256; ++v) {
                Bytes block(16);
                // Gives 32, 37 and so on up to 107: all different, so a byte widened into the
                // wrong place shows, and none of them a break or a high byte.
                for (int k = 0; k < 16; ++k)
                    block[k] = static_cast<unsigned char>(' ' + k * 5);
                block[at] = static_cast<unsigned char>(v);
                const bool want = v < 0x80 && v != '\r' && v != '\n';
                std::array<char16_t, 16> out;
                // A mark that is not among the filler values, to tell an untouched output from a
                // written one.
                out.fill(u'#');
                ASSERT_EQ(f.WidenAscii16(block.data(), out.data()), want)
                    << f.Name << " byte " << v << " at " << at;
                // A refused block must leave all sixteen outputs as they were, not just those from
                // the refused byte on.
                for (int k = 0; k < 16; ++k)
                    ASSERT_EQ(out[k], want ? char16_t(block[k]) : u'#')
                        << f.Name << " byte " << v << " at " << at << " output " << k;
            }
        }
    }
}

TEST(ByteSearch, NarrowingStopsAtTheFirstCharacterThatIsNotPlainAscii) {
    // Characters whose low byte alone would pass for ASCII or a break are the traps.
    std::vector<char16_t> stops = {u'\r',  u'\n',  0x80,   0xA0,   0xFF,   0x100,  0x141,
                                   0x0D00, 0x7F41, 0xFF0A, 0xFF0D, 0x2028, 0x8000, 0xFFFF};
    std::vector<char16_t> values = stops;
    // All of ASCII is tried, control characters included; of these only CR and LF may stop the
    // narrowing.
    for (char16_t c = 0; c < 0x80; ++c)
        values.push_back(c);
    for (const Form& f : Forms) {
        for (unsigned at = 0; at < 8; ++at) {
            for (const char16_t v : values) {
                std::vector<char16_t> in(8);
                for (unsigned k = 0; k < 8; ++k)
                    in[k] = static_cast<char16_t>(u'A' + k);
                in[at] = v;
                const bool stop = v >= 0x80 || v == u'\r' || v == u'\n';
                // The result counts the characters before the stop. 0x141 at position 3 gives 3,
                // although its low byte 0x41 is a plain 'A'; with no stop the result is 8.
                const unsigned want = stop ? at : 8;
                std::array<char, 16> out;
                out.fill('#');
                ASSERT_EQ(f.NarrowAscii8(in.data(), out.data()), want)
                    << f.Name << " U+" << std::hex << int(v) << " at " << at;
                // Only outputs before the stop are compared; what a form writes beyond the count
                // it returns is left open.
                for (unsigned k = 0; k < want; ++k)
                    ASSERT_EQ(out[k], static_cast<char>(in[k])) << f.Name << " output " << k;
            }
        }
    }
}

TEST(ByteSearch, Utf8SequenceAtEveryPositionOfEveryLength) {
    // Cut by the end where it does not fit, which makes the short forms too.
    const std::string sequences[] = {
        "\xC2\x80",
        "\xDF\xBF",
        "\xE0\xA0\x80",
        "\xED\x9F\xBF",
        "\xEE\x80\x80",
        "\xEF\xBF\xBF",
        "\xF0\x90\x80\x80",
        "\xF4\x8F\xBF\xBF",
        "\xC0\x80",
        "\xC1\xBF",
        "\xE0\x9F\xBF",
        "\xED\xA0\x80",
        "\xF0\x8F\xBF\xBF",
        "\xF4\x90\x80\x80",
        "\xF5\x80\x80\x80",
        "\xF8\x88\x80\x80\x80",
        "\xFF",
        "\x80",
        "\xBF",
        "\xC3\x41",
        "\xE2\x82\x41",
        "\xC3\xA9\xA9",
        "\xE2\x82\xAC\xC3\xA9",
    };
    for (const Form& f : Forms) {
        for (std::size_t n = 0; n <= 70; ++n) {
            // The maximum lets length 0 run once, so the empty text is checked too.
            for (std::size_t at = 0; at < std::max<std::size_t>(n, 1); ++at) {
                for (const std::string& seq : sequences) {
                    Bytes b(n, 'a');
                    // With length 5 and position 4, only the E2 of E2 82 AC fits, and the text
                    // ends in a cut sequence.
                    for (std::size_t k = 0; k < seq.size() && at + k < n; ++k)
                        b[at + k] = static_cast<unsigned char>(seq[k]);
                    ASSERT_EQ(f.ValidUtf8(b.data(), n), ReferenceUtf8(b))
                        << f.Name << " " << Hex(b);
                }
            }
        }
    }
}

TEST(ByteSearch, Utf8RandomBytesFromTheEdgesOfTheRanges) {
    // Besides the lead bytes at the range edges, 8F, 90, 9F and A0 stand on both sides of the
    // limits for the second byte after F4, F0, ED and E0.
    const unsigned char alphabet[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0,
                                      0xC1, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    // The seed is fixed so a failure comes back on the next run. The generator is shared, so the
    // second form draws other bytes than the first.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(alphabet) - 1);
    for (const Form& f : Forms) {
        for (int round = 0; round < 20000; ++round) {
            // Lengths go round from 0 to 70, which ends the text at every offset within a block.
            Bytes b(static_cast<std::size_t>(round % 71));
            for (auto& c : b)
                c = alphabet[pick(rng)];
            ASSERT_EQ(f.ValidUtf8(b.data(), b.size()), ReferenceUtf8(b)) << f.Name << " " << Hex(b);
        }
    }
}

TEST(ByteSearch, Utf8FaultFarIntoLongText) {
    // Long valid text with one fault placed around the kilobyte steps of the early stop.
    const std::string unit = "ab\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 ";
    // The unit is 12 bytes with sequences of one to four bytes, so 175 whole units make exactly
    // 2100 bytes and no sequence is cut at the end.
    Bytes text;
    while (text.size() < 2100)
        text.insert(text.end(), unit.begin(), unit.end());
    for (const Form& f : Forms) {
        EXPECT_TRUE(f.ValidUtf8(text.data(), text.size())) << f.Name;
        for (const std::size_t at : {std::size_t(0), std::size_t(1023), std::size_t(1024),
                                     std::size_t(1041), std::size_t(2047), text.size() - 1}) {
            // Not every replacement is a fault: offset 1041 holds the third byte of a four-byte
            // sequence, where 0x80 is just another continuation byte. So the reference decides,
            // not a fixed false.
            for (const unsigned char bad : {0x80, 0xC0, 0xFF, 0x41}) {
                Bytes b = text;
                b[at] = bad;
                EXPECT_EQ(f.ValidUtf8(b.data(), b.size()), ReferenceUtf8(b))
                    << f.Name << " byte " << int(bad) << " at " << at;
            }
        }
    }
}

// The key scanner's searches: every pair of first and last characters at every position and
// gap, both forms against the obvious loop.
TEST(ByteSearch, KeyEndsAtEveryPositionAndGap) {
    struct Pair {
        const char* name;
        std::uint32_t (*equal)(const unsigned char*, unsigned char);
        std::uint32_t (*ends)(const unsigned char*, std::size_t, unsigned char, unsigned char);
    };
    const Pair forms[] = {
        {"plain", bytes::Plain::Equal16, bytes::Plain::EqualEnds16},
#if defined(SCRIVLET_HAVE_SSE2)
        {"simd", bytes::Simd::Equal16, bytes::Simd::EqualEnds16},
#endif
    };
    for (const Pair& form : forms) {
        SCOPED_TRACE(form.name);
        // The gap is the distance from a key's first character to its last; at 0 they are the same
        // byte.
        for (std::size_t gap = 0; gap < 8; ++gap) {
            for (std::size_t at = 0; at < 16; ++at) {
                // Exactly sized, so a read past p[15 + gap] fails under the sanitizers.
                Bytes p(16 + gap, 'x');
                p[at] = '<';
                // At gap 0 this writes the same byte again, so it must stay '<' or the first
                // character would be lost.
                p[at + gap] = gap == 0 ? '<' : '\xE9';
                const unsigned char last = gap == 0 ? '<' : 0xE9;
                std::uint32_t want = 0, wantChar = 0;
                for (std::size_t k = 0; k < 16; ++k) {
                    // Bit k stands for a key starting at k, not ending there: position 3 with gap
                    // 2 has '<' at 3 and E9 at 5, and gives 8.
                    want |= static_cast<std::uint32_t>(p[k] == '<' && p[k + gap] == last) << k;
                    wantChar |= static_cast<std::uint32_t>(p[k] == '<') << k;
                }
                EXPECT_EQ(form.ends(p.data(), gap, '<', last), want) << gap << " " << at;
                EXPECT_EQ(form.equal(p.data(), '<'), wantChar) << gap << " " << at;
            }
        }
    }
}

// The one-character search: first hit, a second one after it, none, at every position and
// length across the 16-byte steps; exactly sized so a read past the end shows.
TEST(ByteSearch, FindByteAtEveryPositionOfEveryLength) {
    using Find = std::size_t (*)(const unsigned char*, std::size_t, unsigned char);
    const std::pair<const char*, Find> forms[] = {
        {"plain", bytes::Plain::FindByte},
#if defined(SCRIVLET_HAVE_SSE2)
        {"simd", bytes::Simd::FindByte},
#endif
    };
    for (const auto& [name, find] : forms) {
        for (std::size_t n = 0; n <= 50; ++n) {
            // The last round places no tab, and the answer is then n.
            for (std::size_t at = 0; at <= n; ++at) {
                Bytes b(n, 'x');
                if (at < n)
                    b[at] = '\t';
                if (at + 3 < n)
                    b[at + 3] = '\t';
                ASSERT_EQ(find(b.data(), n, '\t'), at) << name << " length " << n << " at " << at;
            }
        }
    }
    const char text[] = "a<b<";
    // Unlike FindByte, FindChar takes a pointer range and gives a pointer, or null when the range,
    // here just "b", lacks the character. A range whose start lies past its end counts as empty.
    EXPECT_EQ(bytes::FindChar(text, text + 4, '<'), text + 1);
    EXPECT_EQ(bytes::FindChar(text + 2, text + 3, '<'), nullptr);
    EXPECT_EQ(bytes::FindChar(text + 4, text + 2, '<'), nullptr);
}

} // namespace
