// The user's snippet file and its snippets.
#include "app/commands/UserSnippets.h"

#include <optional>

namespace scrivlet {

namespace {

// Reads the user's snippet file into named entries and turns an entry into the text and caret
// position to insert. ParseSnippetFile splits and checks the lines, collecting a message for each
// bad one instead of stopping. Both it and ExpandSnippet go through Read, so a text is checked by
// the same rules that later expand it.
constexpr std::u16string_view Selection = u"{selection}";
constexpr std::u16string_view Caret = u"{caret}";

std::u16string_view Trimmed(std::u16string_view s) {
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t'))
        s.remove_prefix(1);
    // The carriage return is dropped only at the end, where a file with CRLF line breaks leaves
    // one after the split at "\n".
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t' || s.back() == u'\r'))
        s.remove_suffix(1);
    return s;
}

// The snippet's text with its escapes read and {caret} taken out; nothing when an escape is
// unknown or {caret} comes twice.
std::optional<ExpandedSnippet> Read(std::u16string_view text, std::u16string_view selection) {
    ExpandedSnippet out;
    bool caretSeen = false;
    // The loop header does not advance i; each branch moves it past exactly what it consumed.
    for (std::size_t i = 0; i < text.size();) {
        const std::u16string_view rest = text.substr(i);
        if (rest.starts_with(Selection)) {
            // The selection goes straight to the output and is not scanned, so a backslash or
            // "{caret}" within it stays as plain text.
            out.Text.append(selection);
            i += Selection.size();
        } else if (rest.starts_with(Caret)) {
            if (caretSeen)
                return std::nullopt;
            caretSeen = true;
            // The position counts output characters, not those of the snippet:
            // "<b>{selection}{caret}</b>" with "Hi" selected gives 3 + 2 = 5.
            out.Caret = out.Text.size();
            i += Caret.size();
        } else if (rest.front() == u'\\') {
            // A backslash as the very last character fails here too, before rest[1] is read.
            if (rest.size() < 2 || (rest[1] != u'n' && rest[1] != u'\\'))
                return std::nullopt;
            out.Text.push_back(rest[1] == u'n' ? u'\n' : u'\\');
            i += 2;
        } else {
            out.Text.push_back(rest.front());
            ++i;
        }
    }
    if (!caretSeen)
        out.Caret = out.Text.size();
    return out;
}

} // namespace

SnippetFile ParseSnippetFile(std::u16string_view text) {
    SnippetFile file;
    std::size_t number = 0;
    while (!text.empty()) {
        // Counted before blank lines and comments are skipped, so the number in a message is the
        // line's place in the file.
        ++number;
        const std::size_t end = text.find(u'\n');
        const std::u16string_view line = Trimmed(text.substr(0, end));
        // The last line may lack a line break. It needs its own case: npos + 1 wraps to 0, and the
        // same text would be read forever.
        text = end == std::u16string_view::npos ? std::u16string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == u'#')
            continue;
        const auto fail = [&](const char* why) {
            file.Errors.push_back("line " + std::to_string(number) + ": " + why);
        };
        // The first "=" divides the line, so the text may hold more of them, as in class="note",
        // but a name cannot.
        const std::size_t equals = line.find(u'=');
        if (equals == std::u16string_view::npos) {
            fail("no \"=\" between the name and the text");
            continue;
        }
        const std::u16string_view name = Trimmed(line.substr(0, equals));
        const std::u16string_view body = Trimmed(line.substr(equals + 1));
        if (name.empty()) {
            fail("no name before \"=\"");
        } else if (body.empty()) {
            fail("no text after \"=\"");
        } else if (!Read(body, {})) {
            fail("{caret} more than once, or a \\ before something other than n or \\");
        } else {
            // The body is kept with its escapes and placeholders unread, since the selection is
            // known only at ExpandSnippet.
            file.Snippets.push_back({std::u16string(name), std::u16string(body)});
        }
    }
    return file;
}

ExpandedSnippet ExpandSnippet(const UserSnippet& snippet, std::u16string_view selection) {
    // The file's entries were read once already; an entry made otherwise stands as written.
    if (auto read = Read(snippet.Text, selection))
        return *read;
    return {snippet.Text, snippet.Text.size()};
}

} // namespace scrivlet
