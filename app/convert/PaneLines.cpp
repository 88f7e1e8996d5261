// Whole-line operations on CR LF text.
#include "app/convert/PaneLines.h"

#include <cstring>

namespace scrivlet {

namespace {

// Position of the next CR LF at or after from, or npos.
std::size_t FindBreak(std::string_view text, std::size_t from) {
    while (from < text.size()) {
        const void* p = std::memchr(text.data() + from, '\r', text.size() - from);
        if (!p)
            return std::string_view::npos;
        const std::size_t at = static_cast<const char*>(p) - text.data();
        // A CR without an LF after it is ordinary text, so the search resumes just behind it.
        if (at + 1 < text.size() && text[at + 1] == '\n')
            return at;
        from = at + 1;
    }
    return std::string_view::npos;
}

} // namespace

bool PaneLines::EndsWithBreak() const {
    return FText.size() >= 2 && FText[FText.size() - 2] == '\r' && FText.back() == '\n';
}

std::size_t PaneLines::Count() const {
    if (FText.empty())
        return 0;
    std::size_t lines = 1;
    for (std::size_t at = FindBreak(FText, 0); at != std::string::npos;
         at = FindBreak(FText, at + 2))
        ++lines;
    // "a\r\nb\r\n" has two breaks, which makes three lines, less the empty one after the final
    // break: 2. A lone "\r\n" counts as one empty line.
    return EndsWithBreak() ? lines - 1 : lines;
}

bool PaneLines::Locate(std::size_t i, std::size_t& start, std::size_t& length) const {
    // Line i exists unless the text runs out first; the empty line after a final break
    // does not count.
    start = 0;
    for (std::size_t k = 0; k < i; ++k) {
        const std::size_t at = FindBreak(FText, start);
        if (at == std::string::npos)
            return false;
        start = at + 2;
    }
    // For "a\r\n" and i = 1 the start is 3, the size of the text, so there is no such line. For
    // "\r\n" and i = 0 the line exists with length 0 and can be replaced.
    if (start >= FText.size())
        return false;
    const std::size_t end = FindBreak(FText, start);
    length = (end == std::string::npos ? FText.size() : end) - start;
    return true;
}

std::string_view PaneLines::Line(std::size_t i) const {
    std::size_t start, length;
    if (!Locate(i, start, length))
        return {};
    // The view points into FText, so it must not be used after a call that changes the text.
    return std::string_view(FText).substr(start, length);
}

void PaneLines::Append(std::string_view s) {
    // The form of the ending persists: appending "b" to "a\r\n" gives "a\r\nb\r\n", but appending
    // it to "a" gives "a\r\nb" with no final break.
    if (FText.empty() || EndsWithBreak()) {
        FText.append(s);
        FText.append("\r\n");
    } else {
        FText.append("\r\n");
        FText.append(s);
    }
}

void PaneLines::ReplaceLine(std::size_t i, std::string_view s) {
    std::size_t start, length;
    if (Locate(i, start, length))
        FText.replace(start, length, s);
}

void PaneLines::InsertAtTop(std::string_view s) {
    // Joining the line and its break first means the existing text is shifted once, not twice.
    std::string head;
    head.reserve(s.size() + 2);
    head.append(s);
    head.append("\r\n");
    FText.insert(0, head);
}

} // namespace scrivlet
