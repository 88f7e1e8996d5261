// The converter adds a "<P>" line after each line break it translates, and copies the breaks
// inside an open tag or reference as they are; only its two states decide which. They are
// followed here cycle by cycle as TranslateBody takes the text, without its output. The text
// may also be a file's own bytes: a CR alone breaks a line as the pane's CR LF does.
#include "app/check/ConvertedLines.h"

#include "app/convert/MakePage.h"

#include <algorithm>

namespace scrivlet {

namespace {

bool IsBreak(std::string_view s, std::size_t i) {
    return s[i] == '\n' || (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n'));
}

// Outside a tag or reference, only these bytes change anything.
struct Stops {
    bool At[256] = {};
    constexpr Stops() { At['<'] = At['&'] = At['\n'] = At['\r'] = true; }
};
constexpr Stops Stop;

} // namespace

ConvertedLines::ConvertedLines(std::string_view source) {
    // The lines above the headline, whatever the frame holds.
    std::string probe;
    StringSink sink(probe);
    WriteWebPage("x", sink);
    const std::string headline = Headline("x");
    FHeadLines = static_cast<std::size_t>(std::count(
        probe.begin(), probe.begin() + static_cast<std::ptrdiff_t>(probe.find(headline)), '\n'));

    // Two page lines for most source lines: the line and the "<P>" after it.
    FBodyToSource.reserve(
        2 * static_cast<std::size_t>(std::count(source.begin(), source.end(), '\n')) + 2);
    std::size_t line = 1;
    FBodyToSource.push_back(line);
    bool tag = false, reference = false;
    const std::size_t n = source.size();
    for (std::size_t i = 0; i < n;) {
        if (!tag && !reference) {
            while (i < n && !Stop.At[static_cast<unsigned char>(source[i])])
                ++i;
            if (i == n)
                break;
        }
        if (source[i] == '>' && tag)
            tag = false;
        if (source[i] == '<' || tag) {
            tag = true;
            if (IsBreak(source, i))
                FBodyToSource.push_back(++line);
            if (++i == n)
                break;
        }
        if (source[i] == ';' && reference)
            reference = false;
        if (source[i] == '&' || reference) {
            reference = true;
            if (IsBreak(source, i))
                FBodyToSource.push_back(++line);
            ++i;
        }
        if (tag || reference)
            continue;
        if (IsBreak(source, i)) {
            ++line;
            FBodyToSource.push_back(line); // the "<P>" line opens the next paragraph
            FBodyToSource.push_back(line);
        }
        ++i;
    }
}

std::size_t ConvertedLines::SourceLine(std::size_t pageLine) const {
    if (pageLine <= FHeadLines)
        return 1;
    const std::size_t body = pageLine - FHeadLines - 1;
    return body < FBodyToSource.size() ? FBodyToSource[body] : FBodyToSource.back();
}

} // namespace scrivlet
