// The encoding rule of loaded files.
#include "app/files/PaneTextOfFile.h"

#include <gtest/gtest.h>

#include <string>

using namespace scrivlet;

// Passes short byte strings through FileBytesToPaneText and checks both of its results, the
// returned pane text and the encoding stored through the pointer.
TEST(FileText, EncodingRule) {
    // The encoding is chosen for the text as a whole. "\xC3\xA9 \xC3" begins with a valid pair,
    // but the broken end makes all of it Windows-1252 and the pair stays two characters. Pure
    // ASCII also counts as Windows-1252.
    const struct {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        std::string pane;
    } cases[] = {
        {"ascii", "plain\nlines", TextEncoding::Windows1252, "plain\r\nlines"},
        {"latin", "caf\xE9", TextEncoding::Windows1252, "caf\xE9"},
        {"utf8", "caf\xC3\xA9 \xE2\x82\xAC", TextEncoding::Utf8, "caf\xE9 \x80"},
        {"utf8 beyond the code page", "\xE4\xB8\xAD!", TextEncoding::Utf8, "&#20013;!"},
        {"bom", "\xEF\xBB\xBFhi\r", TextEncoding::Utf8, "hi\r\n"},
        {"broken utf8", "\xC3\xA9 \xC3", TextEncoding::Windows1252, "\xC3\xA9 \xC3"},
        {"surrogate encoded", "\xED\xA0\x80", TextEncoding::Windows1252, "\xED\xA0\x80"},
    };
    for (const auto& c : cases) {
        TextEncoding detected{};
        EXPECT_EQ(FileBytesToPaneText(c.bytes, &detected), c.pane) << c.name;
        EXPECT_EQ(detected, c.encoding) << c.name;
    }
}
