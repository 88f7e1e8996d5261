// Decoding of loaded files.
#include "app/convert/FileText.h"

#include "app/convert/LineBreaks.h"
#include "app/convert/Windows1252.h"

#include <cstdint>
#include <cstring>

namespace scrivlet {

namespace {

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
    if (c >= 0xC2 && c <= 0xDF && left >= 2 && (b(i + 1) & 0xC0) == 0x80) {
        cp = (char32_t(c & 0x1F) << 6) | (b(i + 1) & 0x3F);
        return 2;
    }
    if (c >= 0xE0 && c <= 0xEF && left >= 3 && (b(i + 1) & 0xC0) == 0x80 &&
        (b(i + 2) & 0xC0) == 0x80) {
        cp = (char32_t(c & 0x0F) << 12) | (char32_t(b(i + 1) & 0x3F) << 6) | (b(i + 2) & 0x3F);
        if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
            return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4 && left >= 4 && (b(i + 1) & 0xC0) == 0x80 &&
        (b(i + 2) & 0xC0) == 0x80 && (b(i + 3) & 0xC0) == 0x80) {
        cp = (char32_t(c & 0x07) << 18) | (char32_t(b(i + 1) & 0x3F) << 12) |
             (char32_t(b(i + 2) & 0x3F) << 6) | (b(i + 3) & 0x3F);
        if (cp < 0x10000 || cp > 0x10FFFF)
            return 0;
        return 4;
    }
    return 0;
}

} // namespace

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        // Skip ASCII eight bytes at a time; most text is mostly ASCII.
        while (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + i, 8);
            if (word & 0x8080808080808080ull)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        char32_t cp;
        const std::size_t len = DecodeUtf8(bytes, i, cp);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

TextEncoding DetectEncoding(std::string_view bytes) {
    if (bytes.starts_with(Utf8Bom))
        return TextEncoding::Utf8;
    bool high = false;
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            high = true;
            break;
        }
    }
    return high && IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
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
