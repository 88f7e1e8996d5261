// The converter adds a "<P>" line after each line break it translates, and copies the breaks
// inside an open tag or reference as they are; only its two states decide which. They are
// followed here cycle by cycle as TranslateBody takes the text, without its output.
#include "app/check/ConvertedLines.h"

#include "app/convert/MakePage.h"

#include <algorithm>

namespace scrivlet {

ConvertedLines::ConvertedLines(std::string_view source) {
    // The lines above the headline, whatever the frame holds.
    std::string probe;
    StringSink sink(probe);
    WriteWebPage("x", sink);
    const std::string headline = Headline("x");
    FHeadLines = static_cast<std::size_t>(std::count(
        probe.begin(), probe.begin() + static_cast<std::ptrdiff_t>(probe.find(headline)), '\n'));

    std::size_t line = 1;
    FBodyToSource.push_back(line);
    bool tag = false, reference = false;
    const std::size_t n = source.size();
    for (std::size_t i = 0; i < n;) {
        if (source[i] == '>' && tag)
            tag = false;
        if (source[i] == '<' || tag) {
            tag = true;
            if (source[i] == '\n')
                FBodyToSource.push_back(++line);
            if (++i == n)
                break;
        }
        if (source[i] == ';' && reference)
            reference = false;
        if (source[i] == '&' || reference) {
            reference = true;
            if (source[i] == '\n')
                FBodyToSource.push_back(++line);
            ++i;
        }
        if (tag || reference)
            continue;
        if (source[i] == '\n') {
            ++line;
            FBodyToSource.push_back(line); // the "<P>" line opens the next paragraph
            FBodyToSource.push_back(line);
        }
        ++i;
    }
    // A break at the very end ends the last line; it starts none that an editor would count.
    const std::size_t last = n > 0 && source[n - 1] == '\n' && line > 1 ? line - 1 : line;
    for (std::size_t& l : FBodyToSource)
        l = std::min(l, last);
}

std::size_t ConvertedLines::SourceLine(std::size_t pageLine) const {
    if (pageLine <= FHeadLines)
        return 1;
    const std::size_t body = pageLine - FHeadLines - 1;
    return body < FBodyToSource.size() ? FBodyToSource[body] : FBodyToSource.back();
}

} // namespace scrivlet
