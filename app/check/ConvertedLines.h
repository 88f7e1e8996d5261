// Which line of the source text each line of its converted page came from, so that findings
// in a converted page can name the line of the text that caused them.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace scrivlet {

class ConvertedLines {
public:
    // Source: the pane text (CR LF breaks) that WriteWebPage converts.
    explicit ConvertedLines(std::string_view source);

    // Both 1-based. Lines of the head block and of the closing lines map to the nearest
    // source line.
    std::size_t SourceLine(std::size_t pageLine) const;

private:
    std::size_t FHeadLines = 0;
    std::vector<std::size_t> FBodyToSource; // 1-based source line of each body line
};

} // namespace scrivlet
