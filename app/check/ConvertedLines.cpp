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
    constexpr Stops() {
        for (const unsigned char c : {'<', '&', '\n', '\r'})
            At[c] = true;
    }
};
constexpr Stops Stop;

// The lines above the headline, whatever the frame holds.
std::size_t FrameHeadLines() {
    std::string probe;
    StringSink sink(probe);
    WriteWebPage("x", sink);
    const std::string headline = Headline("x");
    return static_cast<std::size_t>(std::count(
        probe.begin(), probe.begin() + static_cast<std::ptrdiff_t>(probe.find(headline)), '\n'));
}

// The converter's two states over the text, with the page line each source line starts.
class LineWalk {
public:
    LineWalk(std::string_view source, std::vector<std::size_t>& lines)
        : FSource(source), FLines(lines) {
        FLines.push_back(FLine);
    }

    void Run() {
        const std::size_t n = FSource.size();
        for (std::size_t i = 0; i < n;) {
            if (!FTag && !FReference) {
                while (i < n && !Stop.At[static_cast<unsigned char>(FSource[i])])
                    ++i;
                if (i == n)
                    break;
            }
            if (TagStep(i))
                break;
            ReferenceStep(i);
            if (FTag || FReference)
                continue;
            if (IsBreak(FSource, i)) {
                ++FLine;
                FLines.push_back(FLine); // the "<P>" line opens the next paragraph
                FLines.push_back(FLine);
            }
            ++i;
        }
    }

    // The source lines walked, counting one after a final break.
    std::size_t Lines() const { return FLine; }

private:
    // Inside a tag or reference a break is copied as it is: one page line, no "<P>".
    void CopiedBreak(std::size_t i) {
        if (IsBreak(FSource, i))
            FLines.push_back(++FLine);
    }
    // From "<" through the next ">"; true when the text ends inside.
    bool TagStep(std::size_t& i) {
        if (FSource[i] == '>' && FTag)
            FTag = false;
        if (FSource[i] == '<' || FTag) {
            FTag = true;
            CopiedBreak(i);
            return ++i == FSource.size();
        }
        return false;
    }
    // From "&" through the next ";".
    void ReferenceStep(std::size_t& i) {
        if (FSource[i] == ';' && FReference)
            FReference = false;
        if (FSource[i] == '&' || FReference) {
            FReference = true;
            CopiedBreak(i);
            ++i;
        }
    }

    std::string_view FSource;
    std::vector<std::size_t>& FLines;
    std::size_t FLine = 1;
    bool FTag = false, FReference = false;
};

} // namespace

ConvertedLines::ConvertedLines(std::string_view source) : FHeadLines(FrameHeadLines()) {
    // Two page lines for most source lines: the line and the "<P>" after it.
    FBodyToSource.reserve(
        2 * static_cast<std::size_t>(std::count(source.begin(), source.end(), '\n')) + 2);
    LineWalk walk(source, FBodyToSource);
    walk.Run();
    // A break at the very end ends the last line; it starts none that an editor would count.
    const std::size_t n = source.size(), lines = walk.Lines();
    const std::size_t last = n > 0 && IsBreak(source, n - 1) && lines > 1 ? lines - 1 : lines;
    for (std::size_t& line : FBodyToSource)
        line = std::min(line, last);
}

std::size_t ConvertedLines::SourceLine(std::size_t pageLine) const {
    if (pageLine <= FHeadLines)
        return 1;
    const std::size_t body = pageLine - FHeadLines - 1;
    return body < FBodyToSource.size() ? FBodyToSource[body] : FBodyToSource.back();
}

} // namespace scrivlet
