// Line breaks of loaded text: every kind becomes CR LF.
#include "app/files/LineBreaks.h"

#include <gtest/gtest.h>

#include <string>

using namespace scrivlet;

// Runs small texts through NormalizeLineBreaks, where LF CR counts as two breaks and a CR before
// CR LF as one of its own, then confirms that HasOnlyCrLf accepts the expected results.
TEST(LineBreaks, LoneCrAndLfBecomeCrLf) {
    const struct {
        std::string in, out;
    } cases[] = {{"a\rb", "a\r\nb"},
                 {"a\nb", "a\r\nb"},
                 {"a\r\nb", "a\r\nb"},
                 {"\n\r", "\r\n\r\n"},
                 {"\r\r\n", "\r\n\r\n"},
                 {"x\r", "x\r\n"},
                 {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizeLineBreaks(c.in), c.out);
        EXPECT_EQ(HasOnlyCrLf(c.out), true);
    }
    // A lone LF must be refused, or the check above would prove nothing.
    EXPECT_FALSE(HasOnlyCrLf("a\nb"));
}
