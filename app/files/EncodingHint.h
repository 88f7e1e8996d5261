// A hint, never a change of the text: whether bytes read as Windows-1252 are likely in another
// common code page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace scrivlet {

// Only the first this many bytes are looked at, so a large file costs no more.
inline constexpr std::size_t HintSample = std::size_t(4) << 20;

struct EncodingHint {
    std::string Encoding; // the name to try (an iconv name); empty: no hint
    std::string Reason;   // why, as a short phrase
};

// For bytes the load rule reads as Windows-1252. The rule, first fit:
// - Cyrillic: at least 8 bytes from 0xC0 up, and no fewer of them than ASCII letters (Western
//   text has a few accented letters among many plain ones; Russian words are made of such
//   bytes). windows-1251 when the half of small letters there (0xE0 up) is the larger, koi8-r,
//   which has the cases the other way round, when it is not.
// - Central European: two or more bytes inside words that Windows-1252 reads as signs and the
//   Central European code pages as letters (¥ ¹ ³ ¼ ¾ ¿ £ for Ą ą ł Ľ ľ ż Ł, and ± ¶ ¡ ¦ ¬ that
//   only iso-8859-2 reads as letters), or both 0xEC and 0xF8 (ě and ř: no Western language has
//   both ì and ø). iso-8859-2 when its own letters (those and ť ž at 0xBB 0xBE)
//   outnumber the bytes 0x80 to 0x9F, which only
//   windows-1250 uses for text (Š Ś Ť Ž Ź), else windows-1250.
// - Bytes that Windows-1252 leaves undefined (0x81 0x8D 0x8F 0x90 0x9D): windows-1250.
EncodingHint HintForWindows1252(std::string_view bytes);

} // namespace scrivlet
