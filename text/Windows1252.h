// The Windows-1252 code page: one table, both directions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace scrivlet {

// The character a byte stands for. The five bytes the code page leaves undefined map to the
// C1 controls of the same value, so every byte round-trips.
char16_t Win1252ToUnicode(unsigned char byte);

// The byte for a code point, or -1 when the code page has none.
int UnicodeToWin1252(char32_t codePoint);

// Appends the byte for a code point, or "&#N;" when the code page has none.
void AppendAsWin1252(std::string& out, char32_t codePoint);

// The same written at o, which has room for WrittenAsWin1252Max bytes; returns the end of it.
inline constexpr std::size_t WrittenAsWin1252Max = 10; // "&#1114111;"
char* WriteAsWin1252(char* o, char32_t codePoint);

} // namespace scrivlet
