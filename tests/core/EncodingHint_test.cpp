// The hint for text read as Windows-1252: the common code pages it points to, and the Western
// texts it leaves alone.
#include "app/files/EncodingHint.h"

#include <gtest/gtest.h>

using namespace scrivlet;

namespace {

// Feeds short texts as raw bytes to HintForWindows1252 and compares the encoding it names, where
// an empty name means no hint. Close relatives must be told apart: the same Polish word has 9C in
// windows-1250 where iso-8859-2 has B6. Western texts with accents, signs or Danish letters must
// give no hint, since they already read well as Windows-1252. A second test bounds how far into
// the text the function looks.
TEST(EncodingHint, PointsToTheCodePageOfTheText) {
    const struct {
        const char* name;
        std::string bytes;
        std::string encoding; // empty: no hint
    } cases[] = {
        {"Russian, windows-1251",
         "\xD1\xFA\xE5\xF8\xFC \xE6\xE5 \xE5\xF9\xB8 \xFD\xF2\xE8\xF5 \xEC\xFF\xE3\xEA\xE8\xF5",
         "windows-1251"},
        {"Russian, koi8-r", "\xF3\xDF\xC5\xDB\xD8 \xD6\xC5 \xC5\xDD\xA3 \xDC\xD4\xC9\xC8",
         "koi8-r"},
        {"Polish, windows-1250", "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1.", "windows-1250"},
        {"Polish, iso-8859-2", "Za\xBF\xF3\xB3\xE6 g\xEA\xB6l\xB1 ja\xBC\xF1.", "iso-8859-2"},
        {"Czech, windows-1250", "P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2 \xFAp\xECl",
         "windows-1250"},
        {"Czech, iso-8859-2", "P\xF8\xEDli\xB9 \xBElu\xBBou\xE8k\xFD k\xF9\xF2 \xFAp\xECl",
         "iso-8859-2"},
        {"undefined bytes alone", "abc \x81 def", "windows-1250"},
        {"French",
         "Cr\xE8me br\xFBl\xE9"
         "e, c\x9Cur, \xE0 l'\xE9t\xE9, \xAB ici \xBB",
         ""},
        {"German with signs",
         "Gr\xFC\xDF"
         "e \xA9 2024, \xBD Preis \xA3 5, \x80 3, \xB9 note",
         ""},
        {"Danish",
         "R\xF8"
         "dgr\xF8"
         "d med fl\xF8"
         "de p\xE5 \xE6"
         "ble",
         ""},
        {"Spanish question",
         "\xBFQu\xE9 tal? \xA1Ol\xE9! ma\xF1"
         "ana",
         ""},
        {"a few accents in long English text",
         std::string(200, 'x') + " na\xEFve caf\xE9 r\xE9sum\xE9 " + std::string(200, 'y'), ""},
        {"ASCII", "plain text", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HintForWindows1252(c.bytes).Encoding, c.encoding) << c.name;
}

TEST(EncodingHint, LooksOnlyAtTheSample) {
    // Far past the sample, Cyrillic bytes change nothing.
    std::string text(HintSample, 'a');
    // These 64 bytes begin at offset HintSample, the first position past the sample, so the part
    // that is examined is plain ASCII.
    text += std::string(64, '\xE5');
    EXPECT_EQ(HintForWindows1252(text).Encoding, "");
}

} // namespace
