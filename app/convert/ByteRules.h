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

// Bytes written as "&#N;": accented letters, ß, æ and the currency signs ƒ ¢ £ ¥.
inline constexpr unsigned char ReferencedBytes[] = {
    131, 162, 163, 165, 196, 197, 198, 199, 201, 209, 214, 220, 223, 224, 225, 226, 228, 229, 230,
    231, 232, 233, 234, 235, 236, 237, 238, 239, 241, 242, 243, 244, 246, 249, 250, 251, 252, 255};

constexpr std::array<ByteClass, 256> ClassesOf(ByteSource source) {
    std::array<ByteClass, 256> c{};
    c['@'] = At;
    c['.'] = Dot;
    c['\n'] = Lf;
    c['<'] = Lt;
    c['&'] = Amp;
    if (source == ByteSource::Utf8) {
        for (int b = 0x80; b < 0x100; ++b)
            c[b] = Multi;
    } else {
        for (const unsigned char b : ReferencedBytes)
            c[b] = Ref;
    }
    // Pane text has its breaks as CR LF already: only the LF starts a paragraph.
    if (source != ByteSource::PaneText)
        c['\r'] = Cr;
    return c;
}

// Known at compile time, so the scan finds them at a fixed address and needs no register.
inline constexpr std::array<ByteClass, 256> ByteClasses[ByteSources] = {
    ClassesOf(ByteSource::PaneText), ClassesOf(ByteSource::Windows1252),
    ClassesOf(ByteSource::Utf8)};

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

// What the bytes become: built once at run time, from the code page's own table.
struct ByteRules {
    // A byte outside tags and references; for PaneText this is also the text step of any
    // decoded character.
    std::array<Settled, 256> Settle[ByteSources];
    // A byte inside a tag: "@" and "." still become references, all else is copied.
    std::array<Settled, 256> InTag;
    // Two-byte UTF-8 sequences with lead C2 or C3 (U+0080 to U+00FF), by lead bit 0 and the
    // low six bits of the second byte.
    std::array<Settled, 128> Latin1;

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
