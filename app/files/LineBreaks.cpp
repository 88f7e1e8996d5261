// Line-break normalisation of loaded text.
#include "app/files/LineBreaks.h"

#include <cstring>

namespace scrivlet {

bool HasOnlyCrLf(std::string_view text) {
    // Every LF preceded by CR, and no more CRs than LFs: then every break is a CR LF pair.
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    std::size_t lfs = 0;
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\n', end - p)));
         ++p, ++lfs) {
        if (p == begin || p[-1] != '\r')
            return false;
    }
    std::size_t crs = 0;
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\r', end - p)));
         ++p, ++crs) {
        if (crs >= lfs)
            return false;
    }
    return true;
}

std::string NormalizeLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 16);
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < n && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

void NormalizeLineBreaksInPlace(std::string& text) {
    if (!HasOnlyCrLf(text))
        text = NormalizeLineBreaks(text);
}

} // namespace scrivlet
