// Counts over the bytes in one pass, then the rule.
#include "app/files/EncodingHint.h"

#include <algorithm>

namespace scrivlet {

namespace {

bool AsciiLetter(unsigned char b) {
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

// A letter in any of the readings: ASCII letters and the upper quarter of the code pages.
bool WordByte(unsigned char b) {
    return AsciiLetter(b) || b >= 0xC0;
}

// Signs of Windows-1252 that are letters in a Central European code page.
bool CentralSign(unsigned char b) {
    switch (b) {
    case 0xA1:
    case 0xA3:
    case 0xA5:
    case 0xA6:
    case 0xAC:
    case 0xB1:
    case 0xB3:
    case 0xB6:
    case 0xB9:
    case 0xBC:
    case 0xBE:
    case 0xBF:
        return true;
    default:
        return false;
    }
}

// Letters of iso-8859-2 (Ą Ś Ź ą ś ť ž) that windows-1250 reads as signs or rare letters.
bool IsoOnlyLetter(unsigned char b) {
    return b == 0xA1 || b == 0xA6 || b == 0xAC || b == 0xB1 || b == 0xB6 || b == 0xBB || b == 0xBE;
}

} // namespace

EncodingHint HintForWindows1252(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = std::min(text.size(), HintSample);
    std::size_t ascii = 0, upper = 0, smallHalf = 0, signsInWords = 0, isoLetters = 0,
                windowsOnly = 0, undefined = 0;
    bool iGrave = false, oSlash = false;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            ascii += AsciiLetter(b);
            continue;
        }
        if (b >= 0xC0) {
            ++upper;
            smallHalf += b >= 0xE0;
        }
        iGrave |= b == 0xEC;
        oSlash |= b == 0xF8;
        windowsOnly += b < 0xA0;
        undefined += b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        isoLetters += IsoOnlyLetter(b);
        signsInWords +=
            CentralSign(b) && i > 0 && i + 1 < n && WordByte(s[i - 1]) && WordByte(s[i + 1]);
    }
    if (upper >= 8 && upper >= ascii) {
        return 2 * smallHalf >= upper
                   ? EncodingHint{"windows-1251",
                                  "most of its letters are Cyrillic in windows-1251"}
                   : EncodingHint{"koi8-r", "most of its letters are Cyrillic in KOI8-R"};
    }
    if (signsInWords >= 2 || (iGrave && oSlash)) {
        return isoLetters > windowsOnly
                   ? EncodingHint{"iso-8859-2", "its words hold Central European letters"}
                   : EncodingHint{"windows-1250", "its words hold Central European letters"};
    }
    if (undefined > 0)
        return {"windows-1250", "it holds bytes that Windows-1252 leaves undefined"};
    return {};
}

} // namespace scrivlet
