// The whole-line operations the convert command performs on a pane's text (CR LF lines).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace scrivlet {

class PaneLines {
public:
    PaneLines() = default;
    explicit PaneLines(std::string text) : FText(std::move(text)) {}

    const std::string& Text() const { return FText; }
    std::string TakeText() { return std::move(FText); }

    // Lines between CR LF breaks; an empty last line (the empty text, or what follows a final
    // CR LF) is not counted.
    std::size_t Count() const;
    // Line i without its break; empty when there is no such line.
    std::string_view Line(std::size_t i) const;

    // Adds S and CR LF when the text is empty or ends with CR LF, else CR LF and S.
    void Append(std::string_view s);
    // Replaces the characters of line i (its break stays); nothing when there is no line i.
    void ReplaceLine(std::size_t i, std::string_view s);
    // Puts S and CR LF before the first character.
    void InsertAtTop(std::string_view s);
    void Clear() { FText.clear(); }

private:
    // Start of line i and its length, or false.
    bool Locate(std::size_t i, std::size_t& start, std::size_t& length) const;
    bool EndsWithBreak() const;

    std::string FText;
};

} // namespace scrivlet
