// Each text is converted as the tool would convert it, into memory, and the page is checked;
// local names in it are looked up beside the text, where the page is meant to go. The text's
// own bytes are converted, not a copy of them, and findings are printed as they are found.
#include "cli/CheckCommand.h"

#include "app/check/ConvertedLines.h"
#include "app/check/PageCheck.h"
#include "app/convert/MakePage.h"
#include "app/site/InputText.h"
#include "app/site/Messages.h"
#include "app/site/PagePlan.h"
#include "cli/PageBuffer.h"
#include "text/Utf8.h"
#include "text/Windows1252.h"

#include <algorithm>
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

// A finding quotes the page, which is Windows-1252: shown as UTF-8, its controls escaped.
std::string ShownFromPage(std::string_view text) {
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return c >= 0x20 && c < 0x7F && c != '\\'; }))
        return std::string(text);
    std::string utf8;
    utf8.reserve(text.size());
    for (const char c : text)
        AppendUtf8(utf8, Win1252ToUnicode(static_cast<unsigned char>(c)));
    return Shown(utf8);
}

// False, with the message, when the file cannot be checked.
bool CheckOne(const PageJob& job, const PageOptions& how, bool& found, std::string& error) {
    InputText source;
    source.How = how;
    if (!OpenInputText(job.Input, job.Named ? InputKind::Any : InputKind::RegularOnly, source,
                       error))
        return source.Read.Refusal == NoTextMessage; // no page, so nothing to find in it
    const ConvertedLines lines(source.Text());
    PageBuffer page;
    WritePage(how, source.Text(), source.Read.Encoding, page);
    if (!Unchanged(source, error))
        return false;
    source.File.Release();
    source.Read.Storage = std::string();
    const std::string name = Shown(source.Name);
    const auto sourceLine = [&](std::size_t line) { return lines.SourceLine(line); };
    CheckPageInOrder(page.View(), FolderOf(job.Input), [&](const Finding& f) {
        std::printf("%s:%zu: %s\n", name.c_str(), lines.SourceLine(f.Line),
                    ShownFromPage(FindingText(f, sourceLine)).c_str());
        found = true;
    });
    return true;
}

} // namespace

int RunCheck(const Options& options) {
    PagePlan plan(options);
    plan.AddInputs();
    bool found = plan.Unreadable() > 0;
    for (const PageJob& job : plan.Jobs()) {
        std::string error;
        try {
            if (!CheckOne(job, options.Page, found, error)) {
                Say(error);
                found = true;
            }
        } catch (const std::bad_alloc&) {
            Report(DisplayName(job.Input), "not enough memory to check it");
            found = true;
        }
    }
    std::fflush(stdout);
    return found ? 1 : 0;
}

} // namespace scrivlet
