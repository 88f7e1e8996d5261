// Find and replace in the result pane's text. The text holds CR LF line breaks, so a position
// counts a line break as two characters, as the pane's selection does.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace scrivlet {

// The most characters the dialog's find and replace texts hold.
inline constexpr std::size_t DialogTextMax = 255;

struct TextSelection {
    std::size_t Start = 0;
    std::size_t Length = 0;
    bool operator==(const TextSelection&) const = default;
};

// A text as the dialog keeps it: every line break made CR LF, the only kind the pane holds, and
// cut to DialogTextMax characters without splitting a line break or a surrogate pair.
std::u16string DialogText(std::u16string_view text);

// The replace text that the Find command presets for a find text, if it presets one.
std::optional<std::u16string_view> PresetReplaceText(std::u16string_view findText);

// The first occurrence of findText that begins at the end of the selection or later. An empty
// find text is never found.
std::optional<std::size_t> SearchStep(std::u16string_view text, TextSelection sel,
                                      std::u16string_view findText);

// The selection Find Next leaves: the next occurrence; nothing (beep) when there is none.
std::optional<TextSelection> FindNext(std::u16string_view text, TextSelection sel,
                                      std::u16string_view findText);

// FindNext over a text held as lines without their breaks (a document's blocks), so that no
// search needs the whole text: a CR LF in findText (DialogText makes every break one) stands
// for the break between two lines. Line gives line i, or nothing past the last; the answer is
// where the first occurrence at or after From begins. Lines are asked for mostly in order, one
// at a time.
struct LinePos {
    std::size_t Line = 0;
    std::size_t Offset = 0;
    bool operator==(const LinePos&) const = default;
};
using LineFn = std::function<std::optional<std::u16string_view>(std::size_t line)>;
std::optional<LinePos> FindInLines(const LineFn& line, LinePos from, std::u16string_view findText);

// What Replace puts the replace text in place of: the selection when it is the find text, else
// the next occurrence; nothing (beep) when there is none.
std::optional<TextSelection> ReplaceTarget(std::u16string_view text, TextSelection sel,
                                           std::u16string_view findText);

// Replace All as one edit: the stretch from the first replaced occurrence to the end of the
// last one becomes spanText. Nothing changes when count is 0.
struct ReplaceAllResult {
    std::size_t Count = 0;
    std::size_t SpanStart = 0; // in the old text
    std::size_t SpanEnd = 0;   // in the old text
    std::u16string SpanText;
    // Where the caret stands afterwards, in the new text: right after the last replace text.
    std::size_t Caret() const { return SpanStart + SpanText.size(); }
};

// Gives exactly what pressing Replace, with the selection moved to each occurrence in turn,
// gives: occurrences are taken left to right without overlap from the end of the selection
// on, and replace texts are never searched again.
ReplaceAllResult ReplaceAll(std::u16string_view text, TextSelection sel,
                            std::u16string_view findText, std::u16string_view replaceText);

} // namespace scrivlet
