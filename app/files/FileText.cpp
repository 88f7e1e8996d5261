// Decoding of loaded files.
#include "app/files/FileText.h"

#include "app/files/LineBreaks.h"
#include "text/ByteSearch.h"
#include "text/Windows1252.h"

#include <cstdint>
#include <cstring>

namespace scrivlet {

namespace {

// Recognises and decodes a loaded file's bytes, ending in Windows-1252 text with CR LF breaks for
// the pane. CheckFileBytes is the gate: it decodes UTF-16 by its mark and refuses other bytes that
// hold a NUL. FileBytesToPaneText tests for neither, so the gate has to come before it; it picks
// an encoding, converts UTF-8 and then normalises the breaks. The functions share no state; a
// refusal travels in CheckedFileBytes, which RefusalText puts into words.
constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not one; cp receives the code
// point.
std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    const std::size_t left = s.size() - i;
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    // C0 and C1 could only start overlong forms of ASCII, so leads begin at C2. The test of left
    // precedes the reads past i. C3 A9 gives (3 << 6) | 0x29 = U+00E9.
    if (c >= 0xC2 && c <= 0xDF && left >= 2 && (b(i + 1) & 0xC0) == 0x80) {
        cp = (char32_t(c & 0x1F) << 6) | (b(i + 1) & 0x3F);
        return 2;
    }
    if (c >= 0xE0 && c <= 0xEF && left >= 3 && (b(i + 1) & 0xC0) == 0x80 &&
        (b(i + 2) & 0xC0) == 0x80) {
        cp = (char32_t(c & 0x0F) << 12) | (char32_t(b(i + 1) & 0x3F) << 6) | (b(i + 2) & 0x3F);
        // The bit tests let overlong forms and surrogates through, so the value decides: ED A0 80
        // comes out as D800 and is refused.
        if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
            return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4 && left >= 4 && (b(i + 1) & 0xC0) == 0x80 &&
        (b(i + 2) & 0xC0) == 0x80 && (b(i + 3) & 0xC0) == 0x80) {
        cp = (char32_t(c & 0x07) << 18) | (char32_t(b(i + 1) & 0x3F) << 12) |
             (char32_t(b(i + 2) & 0x3F) << 6) | (b(i + 3) & 0x3F);
        // F4 90 80 80 passes the bit tests but yields 0x110000, one past the last code point.
        if (cp < 0x10000 || cp > 0x10FFFF)
            return 0;
        return 4;
    }
    return 0;
}

} // namespace

bool IsValidUtf8(std::string_view bytes) {
    return bytes::ValidUtf8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

TextEncoding DetectEncoding(std::string_view bytes) {
    if (bytes.starts_with(Utf8Bom))
        return TextEncoding::Utf8;
    // One pass: up to the first byte above 127 nothing can be invalid.
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    // Pure ASCII has no high byte and so counts as Windows1252, which spares it a conversion that
    // would change nothing.
    const std::size_t first = bytes::FirstHigh(s, bytes.size());
    return first < bytes.size() && bytes::ValidUtf8(s + first, bytes.size() - first)
               ? TextEncoding::Utf8
               : TextEncoding::Windows1252;
}

std::string Utf8ToWin1252(std::string_view utf8) {
    if (utf8.starts_with(Utf8Bom))
        utf8.remove_prefix(Utf8Bom.size());
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp;
        const std::size_t len = DecodeUtf8(utf8, i, cp);
        // A byte that starts no valid sequence is copied as it stands and reading resumes at the
        // next one. DetectEncoding trusts a leading mark without validating the rest, so such
        // bytes do arrive here.
        if (len == 0) {
            out.push_back(utf8[i]);
            ++i;
            continue;
        }
        AppendAsWin1252(out, cp);
        i += len;
    }
    return out;
}

std::string FileBytesToPaneText(std::string bytes, TextEncoding* detected) {
    const TextEncoding encoding = DetectEncoding(bytes);
    if (detected)
        *detected = encoding;
    if (encoding == TextEncoding::Utf8)
        bytes = Utf8ToWin1252(bytes);
    NormalizeLineBreaksInPlace(bytes);
    return bytes;
}

bool LooksBinary(std::string_view bytes) {
    return std::memchr(bytes.data(), '\0', bytes.size()) != nullptr;
}

} // namespace scrivlet

namespace scrivlet {

namespace {

// Expects a code point up to 10FFFF that is no surrogate, which DecodeUtf16 ensures. U+00E9 takes
// the second branch: C0 | 3, then 80 | 29, so C3 A9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Needs BigEndian set in the result and the mark still at the front of the bytes.
void DecodeUtf16(std::string_view bytes, CheckedFileBytes& result) {
    const bool big = result.BigEndian;
    const auto unit = [&](std::size_t i) -> char16_t {
        const auto hi = static_cast<unsigned char>(bytes[big ? i : i + 1]);
        const auto lo = static_cast<unsigned char>(bytes[big ? i + 1 : i]);
        return static_cast<char16_t>((hi << 8) | lo);
    };
    // Drops the text decoded so far and its memory, so a refused result never carries half a file.
    const auto refuse = [&](FileBytesRefusal why, std::size_t at) {
        result.Refusal = why;
        result.Offset = at;
        result.Utf8.clear();
        result.Utf8.shrink_to_fit();
    };
    // Comes before any call of unit, which reads two bytes without a bounds check.
    if (bytes.size() % 2 != 0)
        return refuse(FileBytesRefusal::Utf16OddLength, bytes.size() - 1);
    std::string& out = result.Utf8;
    // Most such files are mostly ASCII: one UTF-8 byte per two bytes read.
    out.reserve(bytes.size() / 2);
    // Starts behind the two bytes of the mark, which is not copied to the output.
    for (std::size_t i = 2; i < bytes.size(); i += 2) {
        const char16_t u = unit(i);
        char32_t cp = u;
        if (u >= 0xD800 && u <= 0xDBFF) {
            // A high half at the very end gets 0 as its partner, which fails the range test and is
            // refused like any other unpaired one.
            const char16_t low = i + 2 < bytes.size() ? unit(i + 2) : 0;
            if (low < 0xDC00 || low > 0xDFFF)
                return refuse(FileBytesRefusal::Utf16UnpairedSurrogate, i);
            // D83D DE00 gives 10000 + (3D << 10) + 200 = 1F600, in hex. The extra step of i then
            // skips the low half, which would otherwise be refused as unpaired.
            cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
            i += 2;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return refuse(FileBytesRefusal::Utf16UnpairedSurrogate, i);
        } else if (u == 0) {
            return refuse(FileBytesRefusal::Utf16HoldsNul, i);
        }
        AppendUtf8(out, cp);
    }
}

} // namespace

bool HasUtf16Mark(std::string_view bytes) {
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

CheckedFileBytes CheckFileBytes(std::string_view bytes) {
    CheckedFileBytes result;
    if (HasUtf16Mark(bytes)) {
        result.Utf16 = true;
        result.BigEndian = bytes[0] == '\xFE';
        DecodeUtf16(bytes, result);
        return result;
    }
    // Reached only without a UTF-16 mark, since ASCII letters in UTF-16 have a zero half.
    if (const void* nul = std::memchr(bytes.data(), '\0', bytes.size())) {
        result.Refusal = FileBytesRefusal::HoldsNul;
        result.Offset = static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data());
    }
    return result;
}

std::string RefusalText(const CheckedFileBytes& checked) {
    const std::string order = checked.BigEndian ? "UTF-16 big endian" : "UTF-16 little endian";
    const std::string at = " at byte " + std::to_string(checked.Offset);
    switch (checked.Refusal) {
    case FileBytesRefusal::None:
        return {};
    case FileBytesRefusal::HoldsNul:
        return "not a text file (it holds NUL bytes)";
    case FileBytesRefusal::Utf16OddLength:
        return "not valid " + order + " (an odd number of bytes)";
    case FileBytesRefusal::Utf16UnpairedSurrogate:
        return "not valid " + order + " (an unpaired surrogate" + at + ")";
    case FileBytesRefusal::Utf16HoldsNul:
        return "not a text file (its " + order + " holds U+0000" + at + ")";
    }
    return {};
}

} // namespace scrivlet
