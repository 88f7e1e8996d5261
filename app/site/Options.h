// What a run over files asks for: the inputs, where their pages go, which pages are made again
// and the page's form. The tool fills it from its command line, the window from its dialogs.
#pragma once

#include "app/convert/PageOptions.h"

#include <string>
#include <string_view>
#include <vector>

namespace scrivlet {

struct Options {
    std::vector<std::string> Inputs;
    std::string Output, OutDir;
    bool HaveOutput = false, HaveOutDir = false;
    bool Recursive = false;
    bool Site = false; // --site: implies Recursive
    // Empty: the extensions of text files the window takes (.txt, .asc, .ini, .log).
    std::vector<std::string> TextExtensions;
    std::string PageExtension = "htm";
    bool NoClobber = false, Update = false;
    bool Watch = false;
    bool Check = false; // --check: pages made in memory and checked, none written
    // 0: the number of cores for a tree or many files, else 1.
    unsigned Jobs = 0;
    bool Verbose = false;
    PageOptions Page; // --encoding, --ascii-safe, --template, --lang
    bool HaveLang = false;
    bool Help = false, Version = false;
};

// True when Name has one of the extensions a text input has, A to Z compared as a to z.
bool IsTextName(const Options& options, std::string_view name);

} // namespace scrivlet
