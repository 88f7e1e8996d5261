// Reading a colour from the colour part of a rule's list line.
#include "ColMemo/TextToColor.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace scrivlet {

namespace {

// Reads a colour written as one of sixteen names or as hexadecimal red, green and blue, in either
// letter case. TextToColor trims, shortens and capitalises the text and tries the name table, then
// brings "#" forms and bare digits to the "$" form that ParseHex takes. Text that neither step
// accepts gives white, not an error.
struct TColorName {
    std::string_view Name;
    TColor Value;
};

constexpr TColorName ColorNames[] = {
    {"BLACK", clBlack},   {"MAROON", clMaroon},   {"GREEN", clGreen}, {"OLIVE", clOlive},
    {"NAVY", clNavy},     {"PURPLE", clPurple},   {"TEAL", clTeal},   {"GRAY", clGray},
    {"SILVER", clSilver}, {"RED", clRed},         {"LIME", clLime},   {"YELLOW", clYellow},
    {"BLUE", clBlue},     {"FUCHSIA", clFuchsia}, {"AQUA", clAqua},   {"WHITE", clWhite},
};

constexpr std::size_t MaxColorText = 10;

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Optional leading blanks, "$", then at least one hex digit, the value below 2^32.
bool ParseHex(std::string_view Text, std::uint32_t& Value) {
    std::size_t i = 0;
    while (i < Text.size() && Text[i] == ' ')
        ++i;
    if (i == Text.size() || Text[i] != '$')
        return false;
    ++i;
    if (i == Text.size())
        return false;
    std::uint64_t N = 0;
    for (; i < Text.size(); ++i) {
        const int d = HexDigit(Text[i]);
        if (d < 0)
            return false;
        N = N * 16 + static_cast<std::uint64_t>(d);
        // Checked after each digit, so N is below 2^32 before every multiplication and cannot
        // overflow its 64 bits.
        if (N > 0xFFFFFFFFu)
            return false;
    }
    Value = static_cast<std::uint32_t>(N);
    return true;
}

} // namespace

TColor TextToColor(std::string_view Text) {
    std::size_t b = 0, e = Text.size();
    while (b < e && static_cast<unsigned char>(Text[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(Text[e - 1]) <= 32)
        --e;
    std::string Upper(Text.substr(b, std::min(e - b, MaxColorText)));
    for (char& c : Upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');

    for (const TColorName& Entry : ColorNames)
        if (Upper == Entry.Name)
            return Entry.Value;

    if (const std::size_t Hash = Upper.find('#'); Hash != std::string::npos)
        Upper.erase(Hash, 1);
    // Names outside the table get here too: "face" becomes "$FACE" and is read as a number.
    if (Upper.find('$') == std::string::npos)
        Upper.insert(Upper.begin(), '$');
    std::uint32_t N = 0;
    if (!ParseHex(Upper, N))
        return clWhite;
    // Red and blue change places, since TColor keeps red in the lowest byte: "#FF8000" gives
    // 0x0080FF. The top byte of N is dropped, so the result is never a system colour.
    return static_cast<TColor>(((N & 0xFFu) << 16) | (N & 0xFF00u) | ((N >> 16) & 0xFFu));
}

} // namespace scrivlet
