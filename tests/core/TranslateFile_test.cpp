// The scan that reads a file's bytes directly must give exactly what decoding the file into
// pane text and translating that gives: body, count, first line and the streamed page, for
// random texts in both encodings.
#include "app/convert/AsciiSafeSink.h"
#include "app/convert/MakePage.h"
#include "app/convert/TranslateBody.h"
#include "app/convert/TranslateFile.h"
#include "app/files/LineBreaks.h"
#include "text/Windows1252.h"

#include "app/files/PaneTextOfFile.h"
#include "tests/support/SlicingSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace scrivlet;

namespace {

// The pane text the long way: whole-text decoding, then line-break normalisation.
std::string PaneTextOf(const std::string& bytes, TextEncoding encoding) {
    return NormalizeLineBreaks(encoding == TextEncoding::Utf8 ? Utf8ToWin1252(bytes) : bytes);
}

// Where two texts first differ, with a little context; short enough to read for long texts.
std::string Difference(const std::string& got, const std::string& want) {
    if (got == want)
        return "";
    const auto [g, w] = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
    const std::size_t at = static_cast<std::size_t>(g - got.begin());
    const std::size_t from = at < 20 ? 0 : at - 20;
    return "differ at " + std::to_string(at) + ": got '" + got.substr(from, 40) + "', want '" +
           want.substr(from, 40) + "'";
}

// The ASCII-safe page the simple way: each byte above 127 replaced by its reference.
std::string AsciiSafeModel(const std::string& page) {
    std::string out;
    for (const char c : page) {
        const auto b = static_cast<unsigned char>(c);
        out += b < 128 ? std::string(1, c)
                       : "&#" + std::to_string(unsigned(Win1252ToUnicode(b))) + ";";
    }
    return out;
}

void ExpectSameAsPaneText(const std::string& bytes, TextEncoding encoding) {
    const std::string pane = PaneTextOf(bytes, encoding);
    const std::string input = bytes.size() < 100 ? bytes : bytes.substr(0, 100) + "...";
    std::string body;
    StringSink sink(body);
    const std::size_t count = TranslateFileBytesTo(bytes, encoding, sink);
    ASSERT_EQ(Difference(body, TranslateBody(pane).Body), "") << "bytes: " << input;
    ASSERT_EQ(count, pane.size()) << "bytes: " << input;
    ASSERT_EQ(Difference(FirstPaneLine(bytes, encoding), pane.substr(0, pane.find("\r\n"))), "")
        << "bytes: " << input;
    std::string page;
    SlicingSink pieces(page);
    ASSERT_EQ(WriteWebPageFromFile(bytes, encoding, pieces), !pane.empty());
    ASSERT_EQ(Difference(page, pane.empty() ? "" : WebPageFor(pane)), "") << "bytes: " << input;
    std::string safePage;
    SlicingSink safePieces(safePage);
    AsciiSafeSink safe(safePieces);
    WriteWebPageFromFile(bytes, encoding, safe);
    ASSERT_EQ(Difference(safePage, AsciiSafeModel(page)), "") << "bytes: " << input;
}

// Pieces that matter to the scan or to decoding: the specials, lone and paired breaks,
// Windows-1252 letters, UTF-8 that the code page holds (é, €, ƒ), that it cannot hold (中, an
// emoji, U+0080, a second byte-order mark), and broken sequences.
const std::vector<std::string> Pieces = {"<",
                                         ">",
                                         "&",
                                         ";",
                                         "@",
                                         ".",
                                         "1",
                                         "9",
                                         "0",
                                         " ",
                                         "a",
                                         "\r",
                                         "\n",
                                         "\r\n",
                                         "\xE9",
                                         "\x83",
                                         "\x80",
                                         "\xC9",
                                         "\xC3\xA9",
                                         "\xE2\x82\xAC",
                                         "\xC6\x92",
                                         "\xE4\xB8\xAD",
                                         "\xF0\x9F\x98\x80",
                                         "\xC2\x80",
                                         "\xEF\xBB\xBF",
                                         "\xC3",
                                         "\xE2\x82",
                                         "\xED\xA0\x80",
                                         "\xF8",
                                         "plain words without anything special"};

TEST(TranslateFile, MatchesDecodingThenTranslatingOnRandomTexts) {
    std::mt19937 rng(2024);
    for (int round = 0; round < 20000; ++round) {
        std::string bytes = rng() % 8 == 0 ? "\xEF\xBB\xBF" : "";
        // Mostly short texts; some long enough for the scan's 64-byte blocks.
        const int pieces = static_cast<int>(round % 4 == 0 ? rng() % 160 : rng() % 24);
        for (int k = pieces; k > 0; --k)
            bytes += Pieces[rng() % Pieces.size()];
        for (const TextEncoding encoding : {TextEncoding::Windows1252, TextEncoding::Utf8})
            ExpectSameAsPaneText(bytes, encoding);
    }
}

TEST(TranslateFile, Examples) {
    const struct {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        std::string body;
    } cases[] = {
        {"lone breaks", "a\rb\nc.1 d", TextEncoding::Windows1252,
         "a\r\n<P>\r\nb\r\n<P>\r\nc&#46;<sup>1</sup> d"},
        {"utf8 letters", "caf\xC3\xA9 \xE2\x82\xAC", TextEncoding::Utf8, "caf&#233; \x80"},
        {"beyond the code page", "\xE4\xB8\xAD.", TextEncoding::Utf8, "&#20013;&#46;"},
        {"beyond the code page in a tag", "<\xE4\xB8\xAD.>", TextEncoding::Utf8, "<&#20013;.>"},
        {"bom only", "\xEF\xBB\xBF", TextEncoding::Utf8, ""},
        {"second bom kept", "\xEF\xBB\xBF\xEF\xBB\xBFx", TextEncoding::Utf8, "&#65279;x"},
        {"broken after bom", "\xEF\xBB\xBF\xC3 \xE9", TextEncoding::Utf8, "\xC3 &#233;"},
    };
    for (const auto& c : cases) {
        std::string body;
        StringSink sink(body);
        TranslateFileBytesTo(c.bytes, c.encoding, sink);
        EXPECT_EQ(body, c.body) << c.name;
        ExpectSameAsPaneText(c.bytes, c.encoding);
    }
}

TEST(TranslateFile, LongTextsCrossTheOutputBlock) {
    // Runs longer than the internal block, decoded units straddling its end, and a tag left
    // open so the rest goes through the step-by-step cycle.
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "word.1 caf\xC3\xA9 \xE4\xB8\xAD @x\n";
    text += std::string(200000, 'z') + "\r";
    for (const TextEncoding encoding : {TextEncoding::Windows1252, TextEncoding::Utf8}) {
        ExpectSameAsPaneText(text, encoding);
        ExpectSameAsPaneText("<" + text, encoding);
        ExpectSameAsPaneText("&" + text, encoding);
    }
}

} // namespace
