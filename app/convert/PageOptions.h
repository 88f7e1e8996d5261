// The tool's options that change how an input is read or how its page is written:
// --encoding NAME, --ascii-safe, --template and --lang.
#pragma once

#include "app/convert/ByteSink.h"
#include "app/convert/PageTemplate.h"
#include "app/files/EncodingHint.h"
#include "app/files/TextEncoding.h"

#include <memory>
#include <string>
#include <string_view>

namespace scrivlet {

struct PageOptions {
    bool AsciiSafe = false;
    std::string Encoding; // empty: the load rule decides
    bool Html5 = false;   // --template html5: today's page form, UTF-8
    std::string Lang = "en";
    std::shared_ptr<const PageTemplate> Template; // --template FILE
    std::string Navigation;                       // what {{navigation}} becomes

    // Today's forms (html5 or the user's template) rather than the classic page.
    bool Modern() const { return Html5 || Template; }
};

// What to tell on standard error about text the load rule read as Windows-1252: the encoding
// to try and why; empty when nothing looks wrong.
std::string EncodingHintLine(const EncodingHint& hint);

// The page, through the ASCII-safe stage when asked; false when the text is empty.
bool WritePage(const PageOptions& options, std::string_view text, TextEncoding encoding,
               ByteSink& sink);

} // namespace scrivlet
