// Builds the byte tables of the translation scan.
#include "app/convert/ByteRules.h"

#include "text/Windows1252.h"

#include <cstring>
#include <string>

namespace scrivlet {

namespace {

constexpr std::size_t Index(ByteSource s) {
    return static_cast<std::size_t>(s);
}

constexpr std::string_view Paragraph = "\r\n<P>\r\n";

// Text must fit in 8 bytes, as nothing checks it here; the longest entry, Paragraph, has 7. The
// rest of the block stays zero from the initialiser.
Settled Make(std::string_view text, int extra, bool simple) {
    Settled e{};
    std::memcpy(e.Text, text.data(), text.size());
    e.Size = static_cast<unsigned char>(text.size());
    e.Extra = static_cast<signed char>(extra);
    e.Simple = simple;
    return e;
}

std::string NumericReference(unsigned codePoint) {
    return "&#" + std::to_string(codePoint) + ";";
}

bool IsReferenced(unsigned char b) {
    for (const unsigned char r : ReferencedBytes)
        if (r == b)
            return true;
    return false;
}

// A pane byte outside tags and references, but for "@", "." and line breaks.
std::string PaneForm(unsigned char b) {
    // Byte 131 is the only referenced byte whose Unicode value differs from its code page value.
    if (IsReferenced(b))
        return NumericReference(b == 131 ? 402 : b); // ƒ is U+0192
    return std::string(1, static_cast<char>(b));
}

// The loop first gives every byte its general form, then the lines after it overwrite the special
// ones, so this order must stay.
void FillSettled(ByteRules& r) {
    for (std::size_t s = 0; s < ByteSources; ++s) {
        for (int b = 0; b < 256; ++b)
            r.Settle[s][b] =
                Make(PaneForm(static_cast<unsigned char>(b)), 0, ByteClasses[s][b] != Multi);
        r.Settle[s]['@'] = Make(AtText, 0, true);
        r.Settle[s]['.'] = Make(DotText, 0, true);
        r.Settle[s]['<'] = Make("", 0, false);
        r.Settle[s]['&'] = Make("", 0, false);
    }
    // The CR before it is copied as an ordinary byte, so the LF adds only the rest of Paragraph.
    r.Settle[Index(ByteSource::PaneText)]['\n'] = Make(Paragraph.substr(1), 0, true);
    for (const ByteSource file : {ByteSource::Windows1252, ByteSource::Utf8}) {
        // A CR takes the LF after it along; a lone CR or LF stands for CR LF.
        r.Settle[Index(file)]['\r'] = Make(Paragraph, 0, true);
        // One source byte stands for two pane bytes, CR and LF, hence the extra 1.
        r.Settle[Index(file)]['\n'] = Make(Paragraph, 1, true);
    }
    // Line breaks, "<" and "&" are copied as they are inside a tag, with no paragraph added.
    for (int b = 0; b < 256; ++b)
        r.InTag[b] = Make(std::string(1, static_cast<char>(b)), 0, true);
    r.InTag['@'] = Make(AtText, 0, true);
    r.InTag['.'] = Make(DotText, 0, true);
}

// Undoes Latin1Index. For "é", bytes C3 A9, k is 0x69: bit 6 is set, so cp is 0xC0 | 0x29 = 0xE9,
// and the text is "&#233;".
void FillLatin1(ByteRules& r) {
    for (int k = 0; k < 128; ++k) {
        const char32_t cp = static_cast<char32_t>((k >> 6 ? 0xC0 : 0x80) | (k & 0x3F));
        const int byte = UnicodeToWin1252(cp);
        const std::string text =
            byte >= 0 ? PaneForm(static_cast<unsigned char>(byte)) : NumericReference(cp);
        // The sequence takes two source bytes. A code page character is one pane byte, so Extra is
        // -1; a six-byte reference in the pane gives 4.
        const std::size_t paneSize = byte >= 0 ? 1 : text.size();
        r.Latin1[k] = Make(text, static_cast<int>(paneSize) - 2, true);
    }
}

} // namespace

const ByteRules& GetByteRules() {
    // Built on the first call and shared from then on.
    static const ByteRules rules = [] {
        ByteRules r{};
        FillSettled(r);
        FillLatin1(r);
        return r;
    }();
    return rules;
}

} // namespace scrivlet
