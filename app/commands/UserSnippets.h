// The user's own snippets: the file that lists them, and a snippet put in place of the
// selection.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace scrivlet {

// The file's format, one snippet a line:  NAME = TEXT
// Blank lines and lines starting with '#' are skipped. In TEXT, {selection} stands for the
// selected text, {caret} for where the caret goes afterwards (at most once; else the end),
// \n for a line break and \\ for a backslash.
inline constexpr std::u16string_view SnippetFileTemplate =
    u"# My Snippets for Scrivlet: one a line, NAME = TEXT. In TEXT, {selection} is the\n"
    u"# selected text, {caret} where the caret goes afterwards, \\n a line break and \\\\ a\n"
    u"# backslash. Lines starting with # are skipped.\n"
    u"Note = <p class=\"note\">{selection}{caret}</p>\n"
    u"Table row = <tr><td>{selection}{caret}</td></tr>\n";

struct UserSnippet {
    std::u16string Name;
    std::u16string Text; // as the file writes it
};

struct SnippetFile {
    std::vector<UserSnippet> Snippets;
    std::vector<std::string> Errors; // "line N: why", one for each entry left out
};

SnippetFile ParseSnippetFile(std::u16string_view text);

struct ExpandedSnippet {
    std::u16string Text;
    std::size_t Caret = 0; // where the caret goes, in Text
};

ExpandedSnippet ExpandSnippet(const UserSnippet& snippet, std::u16string_view selection);

} // namespace scrivlet
