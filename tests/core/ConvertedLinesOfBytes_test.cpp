// --check maps page lines back to a file's own bytes, not its pane text: every kind of line
// break, inside and outside tags and references, must give the map the pane text gives.
#include "app/check/ConvertedLines.h"
#include "app/files/LineBreaks.h"

#include <gtest/gtest.h>

#include <string>

using namespace scrivlet;

namespace {

TEST(ConvertedLinesOfBytes, EveryBreakAsInThePaneText) {
    const std::string texts[] = {
        "Title\nplain\rlines\r\nmixed\n",
        "Title\r<b\rbold>\rafter\n",
        "Title\nAT&T\rnext;\r\nlast",
        "Title\r\n<a\nhref=x>\r&amp\r\n;tail\r",
        "\r\r\n\n\r",
    };
    for (const std::string& bytes : texts) {
        SCOPED_TRACE(bytes);
        const std::string pane = NormalizeLineBreaks(bytes);
        const ConvertedLines fromBytes(bytes), fromPane(pane);
        for (std::size_t line = 1; line < 40; ++line)
            EXPECT_EQ(fromBytes.SourceLine(line), fromPane.SourceLine(line)) << line;
    }
}

} // namespace
