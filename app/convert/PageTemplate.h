// A page of the user's own around the converter's body. The template is HTML with
// placeholders: {{title}} (the first line as text), {{body}} (the lines as <h1> and <p>, as in
// the HTML5 form), {{navigation}} (a site's links; empty for a page made alone) and
// {{charset}} (utf-8). The page is UTF-8; the template's own bytes go in as they are.
#pragma once

#include "app/convert/ByteSink.h"
#include "app/files/TextEncoding.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace scrivlet {

enum class TemplateSlot { Text, Title, Body, Navigation, Charset };

struct TemplatePiece {
    TemplateSlot Slot = TemplateSlot::Text;
    std::string Text; // for Text
};

struct PageTemplate {
    std::vector<TemplatePiece> Pieces;
    bool Has(TemplateSlot slot) const;
};

// False with the reason for an unknown placeholder, a "{{" never closed or no {{body}}.
bool ParsePageTemplate(std::string_view text, PageTemplate& into, std::string& error);

// The template with its slots filled: Title and Navigation (code-page bytes) as given, the body
// by WriteBody, all three through an Html5Output.
void FillTemplate(const PageTemplate& page, std::string_view title, std::string_view navigation,
                  bool asciiSafe, const std::function<void(ByteSink&)>& writeBody, ByteSink& sink);

// The page for the pane text a file's bytes stand for; false, with nothing written, when that
// text is empty.
bool WriteTemplatePageFromFile(const PageTemplate& page, std::string_view bytes,
                               TextEncoding encoding, bool asciiSafe, std::string_view navigation,
                               ByteSink& sink);

} // namespace scrivlet
