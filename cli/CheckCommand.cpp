// Each text is converted as the tool would convert it, and the page is checked; local names
// in it are looked up beside the text, where the page is meant to go.
#include "cli/CheckCommand.h"

#include "app/check/ConvertedLines.h"
#include "app/check/PageCheck.h"
#include "app/convert/MakePage.h"
#include "app/files/FileBytesCheck.h"
#include "app/files/PaneTextOfFile.h"
#include "app/files/RefusalText.h"
#include "cli/InputFile.h"

#include <cstdio>
#include <filesystem>
#include <new>

namespace scrivlet {

namespace {

std::string FolderOf(const std::string& file) {
    if (file == "-")
        return {};
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    return error ? std::string() : absolute.parent_path().string();
}

// False, with the reason, when the file cannot be checked.
bool CheckOne(const std::string& file, bool& found, std::string& error) {
    InputFile input;
    if (!(file == "-" ? input.Read(0, error) : input.Open(file, error)))
        return false;
    CheckedFileBytes checked = CheckFileBytes(input.Bytes());
    if (checked.Refusal != FileBytesRefusal::None) {
        error = RefusalText(checked);
        return false;
    }
    std::string bytes = checked.Utf16 ? std::move(checked.Text) : std::string(input.Bytes());
    if (input.Changed()) {
        error = InputFile::ChangedText;
        return false;
    }
    input.Release();
    const std::string source = FileBytesToPaneText(std::move(bytes));
    if (source.empty())
        return true;
    std::string page;
    StringSink sink(page);
    WriteWebPage(source, sink);
    const ConvertedLines lines(source);
    const std::string name = file == "-" ? "standard input" : file;
    for (const Finding& f : CheckPage(page, FolderOf(file))) {
        const auto sourceLine = [&](std::size_t line) { return lines.SourceLine(line); };
        std::printf("%s:%zu: %s\n", name.c_str(), lines.SourceLine(f.Line),
                    FindingText(f, sourceLine).c_str());
        found = true;
    }
    return true;
}

} // namespace

int CheckFiles(const std::vector<std::string>& files) {
    bool found = false;
    for (const std::string& file : files) {
        std::string error;
        try {
            if (!CheckOne(file, found, error)) {
                std::fprintf(stderr, "scrivlet-convert: %s: %s\n",
                             file == "-" ? "standard input" : file.c_str(), error.c_str());
                found = true;
            }
        } catch (const std::bad_alloc&) {
            std::fprintf(stderr, "scrivlet-convert: %s: not enough memory to check it\n",
                         file.c_str());
            found = true;
        }
    }
    std::fflush(stdout);
    return found ? 1 : 0;
}

int RunCheckIfAsked(int argc, char** argv) {
    std::vector<std::string> files;
    bool asked = false, onlyFiles = false;
    std::string wrong;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (onlyFiles || arg == "-" || arg.empty() || arg[0] != '-')
            files.push_back(arg);
        else if (arg == "--check")
            asked = true;
        else if (arg == "--")
            onlyFiles = true;
        else if (wrong.empty())
            wrong = arg;
    }
    if (!asked)
        return -1;
    const char* problem = nullptr;
    if (!wrong.empty())
        problem = "--check takes no other option";
    else if (files.empty())
        problem = "--check needs at least one FILE";
    if (problem) {
        std::fprintf(stderr, "scrivlet-convert: %s (see scrivlet-convert --help)\n", problem);
        return 2;
    }
    return CheckFiles(files);
}

} // namespace scrivlet
