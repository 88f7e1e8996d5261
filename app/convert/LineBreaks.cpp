// Line-break normalisation of loaded text.
#include "app/convert/LineBreaks.h"

#include <cstring>

namespace scrivlet {

bool HasOnlyCrLf(std::string_view text) {
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '\r') {
            // The bounds test comes first, so a CR as the last byte fails without a read past the
            // end of the view.
            if (i + 1 >= n || text[i + 1] != '\n')
                return false;
            // Steps over the LF of the pair; otherwise the next round would take it for a lone one
            // and fail.
            ++i;
        } else if (c == '\n') {
            return false;
        }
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
            // A following LF belongs to this break, so CR LF gives one break while CR CR LF gives
            // two.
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
