// One input to one page, as the tool does it for every input it is given.
#pragma once

#include "app/convert/PageOptions.h"
#include "app/site/InputText.h"

#include <string>

namespace scrivlet {

// What becomes of a page that exists already.
enum class ExistingPage {
    Replace,
    Keep,      // -n
    KeepNewer, // -u: kept unless older than its text
};

enum class Outcome { Converted, Kept, Failed };

// Converts Input ("-": standard input) into Page (null: standard output). A failure is
// reported on standard error; with Verbose, so is a page left alone. How: --encoding and
// --ascii-safe. Kind: RegularOnly for a file found in a tree.
Outcome ConvertFile(const std::string& input, const std::string* page, ExistingPage existing,
                    bool verbose, const PageOptions& how, InputKind kind = InputKind::Any);

// Why a page is refused that would land on its own input.
std::string OntoItselfText(const std::string& page);

} // namespace scrivlet
