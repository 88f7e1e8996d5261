/*
 * Cuts a user's template into literal and slot pieces, then writes a page by walking those pieces
 * in order. Parsing checks the placeholder names and that a body slot exists, so filling does no
 * checks of its own and needs a template that parsed successfully. The body is not held as a
 * string here: a callback writes it when its slot is reached, once for each body slot.
 */
#include "app/convert/PageTemplate.h"

#include "app/convert/Html5Page.h"
#include "app/convert/TranslateFile.h"

#include <algorithm>

namespace scrivlet {

namespace {

struct SlotName {
    std::string_view Name;
    TemplateSlot Slot;
};

constexpr SlotName SlotNames[] = {
    {"title", TemplateSlot::Title},
    {"body", TemplateSlot::Body},
    {"navigation", TemplateSlot::Navigation},
    {"charset", TemplateSlot::Charset},
};

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

} // namespace

bool PageTemplate::Has(TemplateSlot slot) const {
    return std::any_of(Pieces.begin(), Pieces.end(),
                       [slot](const TemplatePiece& p) { return p.Slot == slot; });
}

bool ParsePageTemplate(std::string_view text, PageTemplate& into, std::string& error) {
    // Pieces are added as the scan goes, so after a failure this holds the part parsed before the
    // error.
    into.Pieces.clear();
    std::size_t line = 1;
    while (!text.empty()) {
        const auto open = text.find("{{");
        // Without another "{{" the length is npos and the piece takes all the remaining text. A
        // placeholder at the very start gives an empty piece.
        into.Pieces.push_back({TemplateSlot::Text, std::string(text.substr(0, open))});
        if (open == std::string_view::npos)
            break;
        line += static_cast<std::size_t>(
            std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(open), '\n'));
        const auto close = text.find("}}", open + 2);
        if (close == std::string_view::npos) {
            error = "line " + std::to_string(line) + ": \"{{\" without \"}}\"";
            return false;
        }
        const std::string_view name = Trimmed(text.substr(open + 2, close - open - 2));
        const auto known = std::find_if(std::begin(SlotNames), std::end(SlotNames),
                                        [&](const SlotName& s) { return s.Name == name; });
        if (known == std::end(SlotNames)) {
            error = "line " + std::to_string(line) + ": unknown placeholder {{" +
                    std::string(name) + "}} (known: title, body, navigation, charset)";
            return false;
        }
        into.Pieces.push_back({known->Slot, {}});
        text.remove_prefix(close + 2);
    }
    if (!into.Has(TemplateSlot::Body)) {
        error = "no {{body}} placeholder";
        return false;
    }
    return true;
}

void FillTemplate(const PageTemplate& page, std::string_view title, std::string_view navigation,
                  bool asciiSafe, const std::function<void(ByteSink&)>& writeBody, ByteSink& sink) {
    // Literal text and the charset name go straight to sink; the other slots pass through this
    // stage.
    Html5Output filled(sink, asciiSafe);
    for (const TemplatePiece& piece : page.Pieces) {
        switch (piece.Slot) {
        case TemplateSlot::Text:
            WriteText(sink, piece.Text);
            break;
        case TemplateSlot::Title:
            WriteText(filled, PlainText(title));
            break;
        case TemplateSlot::Body:
            writeBody(filled);
            break;
        case TemplateSlot::Navigation:
            WriteText(filled, navigation);
            break;
        case TemplateSlot::Charset:
            WriteText(sink, "utf-8");
            break;
        }
    }
}

bool WriteTemplatePageFromFile(const PageTemplate& page, std::string_view bytes,
                               TextEncoding encoding, bool asciiSafe, std::string_view navigation,
                               ByteSink& sink) {
    if (PaneTextIsEmpty(bytes, encoding))
        return false;
    const std::string title = TitleLineOf(bytes, encoding);
    // Only the body writer gets the plain form. FillTemplate is given the raw title because it
    // applies PlainText itself.
    const std::string shown = PlainText(title);
    FillTemplate(
        page, title, navigation, asciiSafe,
        [&](ByteSink& out) { WriteHtml5Body(bytes, encoding, shown, out); }, sink);
    return true;
}

} // namespace scrivlet
