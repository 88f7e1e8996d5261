// Windows-1252 table and its inverse.
#include "text/Windows1252.h"

#include <array>

namespace scrivlet {

namespace {

// Code points of bytes 0x80..0x9F; the rest of the page equals Latin-1.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

char16_t Win1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F)
        return HighControls[byte - 0x80];
    return byte;
}

int UnicodeToWin1252(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<int>(codePoint);
    // Code points U+0080 to U+009F come here too, as only those in the table have a byte: U+0081
    // sits at index 1 and gives 0x81, but U+0080 is absent and gives -1, since byte 0x80 is
    // U+20AC.
    for (std::size_t i = 0; i < HighControls.size(); ++i) {
        if (HighControls[i] == codePoint)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

void AppendAsWin1252(std::string& out, char32_t codePoint) {
    char text[WrittenAsWin1252Max];
    out.append(text, static_cast<std::size_t>(WriteAsWin1252(text, codePoint) - text));
}

char* WriteAsWin1252(char* o, char32_t codePoint) {
    const int byte = UnicodeToWin1252(codePoint);
    if (byte >= 0) {
        *o = static_cast<char>(byte);
        return o + 1;
    }
    // Seven digits are enough up to U+10FFFF, which is 1114111; a larger value could overrun this
    // and the caller's room. Zero has a byte of its own, so at least one digit is made here.
    char digits[7];
    int n = 0;
    for (char32_t v = codePoint; v > 0; v /= 10)
        digits[n++] = static_cast<char>('0' + v % 10);
    *o++ = '&';
    *o++ = '#';
    // The digits were stored lowest first, so they are written from the back: U+0100 is held as 6,
    // 5, 2 and comes out as 256.
    while (n > 0)
        *o++ = digits[--n];
    *o++ = ';';
    return o;
}

} // namespace scrivlet
