// The pane text of a file's bytes built the plain way, in memory, step by step: the model that
// the one-pass file translation and the tool are compared with.
#pragma once

#include "app/files/LineBreaks.h"
#include "app/files/TextEncoding.h"
#include "text/Utf8.h"
#include "text/Windows1252.h"

#include <string>
#include <string_view>

namespace scrivlet {

// Windows-1252 bytes for UTF-8 text (byte-order mark dropped); characters the code page cannot
// hold become "&#N;". Invalid sequences are taken byte by byte as Windows-1252.
inline std::string Utf8ToWin1252(std::string_view utf8) {
    if (utf8.starts_with("\xEF\xBB\xBF"))
        utf8.remove_prefix(3);
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp;
        const unsigned len = DecodeUtf8(s + i, utf8.size() - i, cp);
        if (len == 0) {
            out.push_back(utf8[i++]);
            continue;
        }
        AppendAsWin1252(out, cp);
        i += len;
    }
    return out;
}

// The pane text of a file: decoded by DetectEncoding, line breaks normalised to CR LF.
inline std::string FileBytesToPaneText(std::string bytes, TextEncoding* detected = nullptr) {
    const TextEncoding encoding = DetectEncoding(bytes);
    if (detected)
        *detected = encoding;
    if (encoding == TextEncoding::Utf8)
        bytes = Utf8ToWin1252(bytes);
    NormalizeLineBreaksInPlace(bytes);
    return bytes;
}

} // namespace scrivlet
