// Find and replace in the result pane's text.
#include "app/commands/FindReplace.h"

#include <algorithm>
#include <vector>

namespace scrivlet {

namespace {

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

} // namespace

// Each break grows to two characters, so the limit is checked on the result and not on the input.
// With 254 characters held, one more character fits, but a break would make 256, and the copy ends
// there, dropping what follows the break too.
std::u16string DialogText(std::u16string_view text) {
    std::u16string s;
    s.reserve(std::min(text.size(), DialogTextMax + 1));
    for (std::size_t i = 0; i < text.size() && s.size() < DialogTextMax; ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            // A CR with its LF is taken as one break; a lone CR or LF becomes a full CR LF as
            // well.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            // A break that would not fit whole is left out.
            if (s.size() + 2 > DialogTextMax)
                break;
            s.append(u"\r\n");
        } else {
            s.push_back(c);
        }
    }
    // The cut at the limit can fall between the halves of a surrogate pair, so a high half left at
    // the end goes. That holds for text that was not cut, too.
    if (!s.empty() && IsHighSurrogate(s.back()))
        s.pop_back();
    return s;
}

// Only a find text equal to the whole key matches. The views returned point at literals, so they
// outlive the call.
std::optional<std::u16string_view> PresetReplaceText(std::u16string_view findText) {
    if (findText == u"-")
        return u"&#8212;";
    if (findText == u"?")
        return u"-";
    if (findText == u"_")
        return u"'";
    return std::nullopt;
}

std::optional<std::size_t> SearchStep(std::u16string_view text, TextSelection sel,
                                      std::u16string_view findText) {
    // Starting after the selection keeps a selected occurrence from being found again: with Start
    // 4 and Length 3 the search begins at 7.
    const std::size_t from = sel.Start + sel.Length;
    if (findText.empty() || from > text.size())
        return std::nullopt;
    const std::size_t p = text.find(findText, from);
    if (p == std::u16string_view::npos)
        return std::nullopt;
    return p;
}

std::optional<TextSelection> FindNext(std::u16string_view text, TextSelection sel,
                                      std::u16string_view findText) {
    if (const auto p = SearchStep(text, sel, findText))
        return TextSelection{*p, findText.size()};
    return std::nullopt;
}

std::optional<LinePos> FindInLines(const LineFn& line, LinePos from, std::u16string_view findText) {
    if (findText.empty())
        return std::nullopt;
    // Splitting at CR LF gives one part more than there are breaks. A find text that ends in a
    // break has an empty last part, which any following line satisfies, but that line must exist.
    std::vector<std::u16string_view> parts;
    for (std::size_t at = 0;;) {
        const std::size_t cr = findText.find(u"\r\n", at);
        parts.push_back(findText.substr(at, cr == std::u16string_view::npos ? cr : cr - at));
        if (cr == std::u16string_view::npos)
            break;
        at = cr + 2;
    }
    for (std::size_t n = from.Line;; ++n) {
        const auto text = line(n);
        if (!text)
            return std::nullopt;
        // The offset counts only in the line the search begins in; later lines are searched from
        // their first character. An offset past the end of its line moves on to the next line.
        const std::size_t start = n == from.Line ? from.Offset : 0;
        if (start > text->size())
            continue;
        if (parts.size() == 1) {
            const std::size_t p = text->find(parts[0], start);
            if (p != std::u16string_view::npos)
                return LinePos{n, p};
            continue;
        }
        // Across breaks: the first part ends this line, the middle ones are whole lines and
        // the last one begins the line after them.
        if (text->size() - start < parts[0].size() || !text->ends_with(parts[0]))
            continue;
        // The size test above keeps the hit from beginning before the offset. The hit is worked
        // out before further lines are asked for, and this line's text is not read after that, so
        // the callback's view of it need not outlast the next call.
        const LinePos hit{n, text->size() - parts[0].size()};
        bool whole = true;
        for (std::size_t k = 1; whole && k < parts.size(); ++k) {
            const auto next = line(n + k);
            whole =
                next && (k + 1 < parts.size() ? *next == parts[k] : next->starts_with(parts[k]));
        }
        if (whole)
            return hit;
    }
}

std::optional<TextSelection> ReplaceTarget(std::u16string_view text, TextSelection sel,
                                           std::u16string_view findText) {
    // The start is checked first because substr throws when it lies past the end; a length that is
    // too long is merely cut.
    if (!findText.empty() && sel.Start <= text.size() &&
        text.substr(sel.Start, sel.Length) == findText)
        return sel;
    return FindNext(text, sel, findText);
}

ReplaceAllResult ReplaceAll(std::u16string_view text, TextSelection sel,
                            std::u16string_view findText, std::u16string_view replaceText) {
    ReplaceAllResult r;
    // SearchStep refuses an empty find text, which the loop below relies on: each round must move
    // past at least one character to come to an end.
    auto p = SearchStep(text, sel, findText);
    if (!p)
        return r;
    r.SpanStart = *p;
    r.SpanText.reserve(text.size() - *p);
    std::size_t copied = *p; // everything before this is in spanText or before the span
    // Searching the old text from the end of the last match keeps replace texts out of the search.
    // Replacing "X" by "YY" in "aXbXc" gives SpanStart 1, SpanEnd 4, SpanText "YYbYY" and a caret
    // at 6.
    for (std::size_t at = *p; at != std::u16string_view::npos; at = text.find(findText, copied)) {
        r.SpanText.append(text.substr(copied, at - copied));
        r.SpanText.append(replaceText);
        copied = at + findText.size();
        ++r.Count;
    }
    r.SpanEnd = copied;
    return r;
}

} // namespace scrivlet
