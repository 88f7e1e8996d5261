// The character translation: the documented examples, and the fast path checked against a
// literal transcription of the scan cycle on random texts.
#include "app/convert/TranslateBody.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>

using namespace scrivlet;

namespace {

// Checks TranslateBody in two ways: against outputs written out by hand, and against
// ReferenceTranslate, a slow scan that serves as the model for random and very long texts. The
// scan carries two states, tag and ent, which can be open at the same time. Full translation
// happens only while both are closed; an open tag still has its "@" and "." replaced. The random
// tests use fixed seeds, so a failing input comes up again on the next run.
struct Case {
    const char* name;
    std::string in;
    std::string out;
};

// Failure messages show the case by name and its input with the control and high bytes
// escaped, never a dump of the object's bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name << " \"";
    // Read as unsigned char: a negative value would index outside the hex digits below.
    for (const unsigned char ch : c.in) {
        if (ch >= 0x20 && ch < 0x7F && ch != '\\' && ch != '"') {
            *os << ch;
        } else {
            static const char hex[] = "0123456789ABCDEF";
            *os << "\\x" << hex[ch >> 4] << hex[ch & 15];
        }
    }
    *os << '"';
}

class TranslateExamples : public ::testing::TestWithParam<Case> {};

TEST_P(TranslateExamples, GivesTheDocumentedBody) {
    const Case& c = GetParam();
    const TranslatedBody r = TranslateBody(c.in);
    EXPECT_EQ(r.Body, c.out);
    // Count is the number of input bytes read, not the length of the body.
    EXPECT_EQ(r.Count, c.in.size());
}

// In GreaterTakenByEntityStep, "<a&b>c;d.e", both states are open after the "&", so each pass
// copies one byte in the tag step and the next in the ent step. The tag step takes "b" and the ent
// step takes ">", so the tag never closes. The ";" still ends the reference, and the "." is
// replaced by the tag step.
INSTANTIATE_TEST_SUITE_P(
    Examples, TranslateExamples,
    ::testing::Values(
        Case{"TagCopied", "<b>Bold</b>", "<b>Bold</b>"},
        Case{"AtAndDot", "Price @ 5.50 each.", "Price &#64; 5&#46;50 each&#46;"},
        Case{"TagKeepsTextNotAtDot", "<img src=pic.gif alt=@>", "<img src=pic&#46;gif alt=&#64;>"},
        Case{"Footnote", "See note.1 here", "See note&#46;<sup>1</sup> here"},
        Case{"DigitAtStartNotRaised", "1. Start", "1&#46; Start"},
        Case{"ZeroNeverRaised", "x.0 y", "x&#46;0 y"},
        Case{"DigitAtEndNotRaised", "end.2", "end&#46;2"},
        Case{"DigitBeforeBreakNotRaised", "a.1\r\n", "a&#46;1\r\n<P>\r\n"},
        Case{"ReferenceCopied", "x &amp; y.", "x &amp; y&#46;"},
        Case{"ReferenceClosedLater", "AT&T is big; ok", "AT&T is big; ok"},
        Case{"DotInsideOpenReference", "AT&T Inc. is big;", "AT&T Inc. is big;"},
        Case{"UnclosedReferenceToEnd", "a & b\r\nnext.", "a & b\r\nnext."},
        Case{"UnclosedTagToEnd", "a < b\r\nc.", "a < b\r\nc&#46;"},
        Case{"GreaterTakenByEntityStep", "<a&b>c;d.e", "<a&b>c;d&#46;e"},
        Case{"EndsInsideBoth", "AT&T <", "AT&T <"},
        Case{"BothStatesTagStepStillTranslates", "&<a.b@c", "&<a&#46;b&#64;c"},
        Case{"Accents", "M\xFCller caf\xE9 \x83 \x80", "M&#252;ller caf&#233; &#402; \x80"},
        Case{"HighBytesOutsideTableCopied", "\xA9\xC0\xC8\xE3\xC9\xC4",
             "\xA9\xC0\xC8\xE3&#201;&#196;"},
        Case{"LineBreakStartsParagraph", "Line1\r\nLine2", "Line1\r\n<P>\r\nLine2"},
        Case{"AccentsInsideTagUnchanged", "<\xE9.>\xE9", "<\xE9&#46;>&#233;"},
        Case{"SemicolonInTagDoesNotEndReference", "&<;>x;.", "&<;>x;&#46;"}, Case{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The scan cycle transcribed step by step, with no shortcuts.
std::string ReferenceTranslate(const std::string& s) {
    // Only these bytes become numeric references; other high bytes are copied unchanged.
    static const std::string refs[] = {
        "\x83", "\xA2", "\xA3", "\xA5", "\xC4", "\xC5", "\xC6", "\xC7", "\xC9", "\xD1",
        "\xD6", "\xDC", "\xDF", "\xE0", "\xE1", "\xE2", "\xE4", "\xE5", "\xE6", "\xE7",
        "\xE8", "\xE9", "\xEA", "\xEB", "\xEC", "\xED", "\xEE", "\xEF", "\xF1", "\xF2",
        "\xF3", "\xF4", "\xF6", "\xF9", "\xFA", "\xFB", "\xFC", "\xFF"};
    std::string out;
    std::size_t pos = 0;
    bool tag = false, ent = false;
    while (pos < s.size()) {
        // The state is cleared before the test below, so a closing ">" is not taken by the tag
        // step but goes on to the ent step or the plain translation.
        if (s[pos] == '>' && tag)
            tag = false;
        if (s[pos] == '<' || tag) {
            tag = true;
            out += s[pos] == '@' ? "&#64;" : s[pos] == '.' ? "&#46;" : std::string(1, s[pos]);
            ++pos;
        }
        // The tag step may have used the last byte. Without this break a text that ends inside
        // both states, such as "AT&T <", would get a NUL byte added by the ent step.
        if (pos >= s.size())
            break;
        // As with ">", the state ends first, and the ";" itself is left for the steps that follow.
        if (s[pos] == ';' && ent)
            ent = false;
        if (s[pos] == '&' || ent) {
            ent = true;
            out += s[pos++];
        }
        // Both steps leave their state open when they take a byte, so the code below is reached
        // only if neither moved pos, and s[pos] is still within the text.
        if (tag || ent)
            continue;
        const unsigned char c = static_cast<unsigned char>(s[pos]);
        bool isRef = false;
        for (const auto& r : refs)
            isRef = isRef || static_cast<unsigned char>(r[0]) == c;
        // A digit is raised only with a "." before it and a space after it: "note.1 here"
        // qualifies, while "end.2" has nothing behind the digit and "x.0 y" has a zero. The look
        // back reads the input, because the output already holds "&#46;" for the dot. The CR of a
        // pair has been copied by the time its "\n" adds the paragraph.
        if (c == '@')
            out += "&#64;";
        else if (c == '.')
            out += "&#46;";
        else if (c >= '1' && c <= '9' && pos > 0 && s[pos - 1] == '.' && pos + 1 < s.size() &&
                 s[pos + 1] == ' ')
            out += "<sup>" + std::string(1, static_cast<char>(c)) + "</sup>";
        else if (isRef)
            out += "&#" + std::to_string(c == 0x83 ? 402 : c) + ";";
        else if (c == '\n')
            out += "\n<P>\r\n";
        else
            out += static_cast<char>(c);
        ++pos;
    }
    return out;
}

TEST(TranslateBody, MatchesTheScanCycleOnRandomTexts) {
    // Nearly all of these characters matter to the scan, so even short texts often open and close
    // both states. Lengths run from 0 to 39.
    const std::string alphabet = "<>&;@.19 0\r\nab\xE9\x83\x80\xC9";
    std::mt19937 rng(1234);
    for (int round = 0; round < 20000; ++round) {
        std::string s(rng() % 40, ' ');
        for (char& c : s)
            c = alphabet[rng() % alphabet.size()];
        ASSERT_EQ(TranslateBody(s).Body, ReferenceTranslate(s)) << "input: " << s;
    }
}

TEST(TranslateBody, MatchesTheScanCycleOnLongerRandomTexts) {
    // Long enough for the block-wise search, with specials close together and far apart.
    const std::string alphabet = "<>&;@.19 0\r\nab\xE9\x83\x80\xC9";
    std::mt19937 rng(99);
    for (int round = 0; round < 3000; ++round) {
        std::string s(100 + rng() % 300, 'x');
        // Gives the average distance between drawn characters: 1 replaces every byte, 20 about one
        // in twenty, and the rest stay "x".
        const unsigned density = 1 + rng() % 20;
        for (char& c : s) {
            if (rng() % density == 0)
                c = alphabet[rng() % alphabet.size()];
        }
        // ASSERT ends the test at the first difference instead of reporting thousands of rounds.
        ASSERT_EQ(TranslateBody(s).Body, ReferenceTranslate(s)) << "input: " << s;
    }
}

TEST(TranslateBody, LongTextCrossesTheOutputBlock) {
    // Runs longer than the internal block, and references straddling its end.
    std::string s;
    // Each round adds 16 bytes, 480000 in all, with a raised digit, references and a paragraph
    // break in every line.
    for (int i = 0; i < 30000; ++i)
        s += "word.1 caf\xE9 @x\r\n";
    // Ends with one long run that needs no translation at all.
    s += std::string(200000, 'z');
    EXPECT_EQ(TranslateBody(s).Body, ReferenceTranslate(s));
}

} // namespace
