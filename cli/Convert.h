// One input to one page, as the tool does it for every input it is given.
#pragma once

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
// reported on standard error; with Verbose, so is a page left alone.
Outcome ConvertFile(const std::string& input, const std::string* page, ExistingPage existing,
                    bool verbose);

// "standard input" for "-", else the name itself.
std::string DisplayName(const std::string& input);

} // namespace scrivlet
