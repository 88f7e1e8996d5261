// What each byte means to the translation scan, as tables built once: the fast scan and the
// one-character steps both read their rules from here, so each rule is written only here.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace scrivlet {

// How the scan reads its source bytes.
enum class ByteSource {
    PaneText,    // already pane text: every byte a character, line breaks as they are
    Windows1252, // a file's bytes: lone CR and lone LF become CR LF
    Utf8,        // the same, and bytes above 127 are UTF-8 sequences
};
inline constexpr std::size_t ByteSources = 3;

enum ByteClass : unsigned char { Plain, At, Dot, Ref, Lf, Cr, Lt, Amp, Multi };

inline constexpr std::string_view AtText = "&#64;";
inline constexpr std::string_view DotText = "&#46;";
inline constexpr std::string_view SupOpen = "<sup>", SupClose = "</sup>";
inline constexpr std::size_t FootnoteSize = SupOpen.size() + 1 + SupClose.size();

// What a byte turns into when the scan settles it from the byte itself and the one after it.
// Text is padded so that it is copied as one 8-byte block.
struct Settled {
    char Text[8];
    unsigned char Size;
    signed char Extra; // pane length added beyond the source bytes it takes
    bool Simple;       // false: a tag, a reference or a UTF-8 sequence outside the table begins
};

struct ByteRules {
    std::array<ByteClass, 256> Class[ByteSources];
    // A byte outside tags and references; for PaneText this is also the text step of any
    // decoded character.
    std::array<Settled, 256> Settle[ByteSources];
    // A byte inside a tag: "@" and "." still become references, all else is copied.
    std::array<Settled, 256> InTag;
    // Two-byte UTF-8 sequences with lead C2 or C3 (U+0080 to U+00FF), by lead bit 0 and the
    // low six bits of the second byte.
    std::array<Settled, 128> Latin1;

    const std::array<ByteClass, 256>& ClassOf(ByteSource s) const {
        return Class[static_cast<std::size_t>(s)];
    }
    const std::array<Settled, 256>& SettleOf(ByteSource s) const {
        return Settle[static_cast<std::size_t>(s)];
    }
    static std::size_t Latin1Index(unsigned char lead, unsigned char next) {
        return static_cast<std::size_t>(((lead & 1) << 6) | (next & 0x3F));
    }
};

const ByteRules& GetByteRules();

// A digit 1 to 9 between a "." and a blank is raised as a footnote.
inline bool RaisesFootnote(unsigned char before, unsigned char digit, unsigned char after) {
    return (before == '.') & (digit >= '1') & (digit <= '9') & (after == ' ');
}

} // namespace scrivlet
