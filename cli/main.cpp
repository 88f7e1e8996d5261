// scrivlet-convert: turns plain text files into web pages from the shell, exactly as the
// "Make Web Page" button does with an empty result pane.
#include "app/convert/FileText.h"
#include "app/convert/MakePage.h"
#include "app/convert/TranslateFile.h"
#include "cli/AtomicWrite.h"
#include "cli/InputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace scrivlet;

namespace {

constexpr const char* Usage =
    "Usage: scrivlet-convert [FILE | -] [-o OUT]\n"
    "       scrivlet-convert --out-dir DIR FILE...\n"
    "\n"
    "Converts plain text into a complete HTML page.\n"
    "\n"
    "  FILE           text to convert; none or - reads standard input\n"
    "  -o OUT         write the page to OUT instead of standard output\n"
    "  --out-dir DIR  write DIR/<name>.htm for each FILE\n"
    "  --help         show this help\n"
    "  --version      show the version\n"
    "\n"
    "Input is read as UTF-8 when it is valid UTF-8 with characters beyond ASCII (or starts\n"
    "with a byte-order mark), otherwise as Windows-1252; the page is Windows-1252.\n"
    "Exit status: 0 on success, 1 when an input was empty or a file could not be read or\n"
    "written, 2 on a usage error.\n";

int UsageError(const char* message) {
    std::fprintf(stderr, "scrivlet-convert: %s\n%s", message, Usage);
    return 2;
}

// The text of one input and how it is encoded; the converter decodes it as it goes, so no
// copy is made (Storage is there for inputs that need one). False (with a message) when there
// is nothing to convert.
bool Prepare(const std::string& name, std::string_view bytes, [[maybe_unused]] std::string& storage,
             std::string_view& text, TextEncoding& encoding) {
    text = bytes;
    encoding = DetectEncoding(bytes);
    if (!PaneTextIsEmpty(text, encoding))
        return true;
    std::fprintf(stderr, "%s%s%s\n", name.empty() ? "" : name.c_str(), name.empty() ? "" : ": ",
                 std::string(NoTextMessage).c_str());
    return false;
}

bool Open(const std::string& path, InputFile& input) {
    std::string error;
    if (input.Open(path == "-" ? "/dev/stdin" : path, error))
        return true;
    std::fprintf(stderr, "scrivlet-convert: %s: %s\n", path.c_str(), error.c_str());
    return false;
}

// The page is written as it is made; only the source is held in memory.
bool WriteFile(const std::string& path, std::string_view text, TextEncoding encoding) {
    AtomicFileSink sink(path);
    std::string error;
    if (sink.Opened())
        WriteWebPageFromFile(text, encoding, sink);
    if (sink.Commit(error))
        return true;
    std::fprintf(stderr, "scrivlet-convert: %s: %s\n", path.c_str(), error.c_str());
    return false;
}

bool WriteStdout(std::string_view text, TextEncoding encoding) {
    DescriptorSink sink(1);
    WriteWebPageFromFile(text, encoding, sink);
    if (!sink.Failed())
        return true;
    std::fprintf(stderr, "scrivlet-convert: standard output: %s\n", std::strerror(sink.Error()));
    return false;
}

std::string PageNameFor(const std::string& dir, const std::string& input) {
    const auto slash = input.find_last_of('/');
    std::string base = slash == std::string::npos ? input : input.substr(slash + 1);
    const auto dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        base.resize(dot);
    std::string out = dir;
    if (!out.empty() && out.back() != '/')
        out += '/';
    return out + base + ".htm";
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> inputs;
    std::string output, outDir;
    bool haveOutput = false, haveOutDir = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("scrivlet-convert %s\n", SCRIVLET_VERSION);
            return 0;
        }
        if (arg == "-o" || arg == "--out-dir") {
            if (i + 1 >= argc)
                return UsageError((arg + " needs a value").c_str());
            (arg == "-o" ? output : outDir) = argv[++i];
            (arg == "-o" ? haveOutput : haveOutDir) = true;
        } else if (arg == "--") {
            for (++i; i < argc; ++i)
                inputs.emplace_back(argv[i]);
        } else if (arg.size() > 1 && arg[0] == '-') {
            return UsageError(("unknown option " + arg).c_str());
        } else {
            inputs.push_back(arg);
        }
    }

    if (haveOutDir) {
        if (haveOutput)
            return UsageError("-o and --out-dir cannot be used together");
        if (inputs.empty())
            return UsageError("--out-dir needs at least one FILE");
        bool allOk = true;
        for (const std::string& input : inputs) {
            InputFile file;
            std::string storage;
            std::string_view text;
            TextEncoding encoding{};
            const bool ok = Open(input, file) &&
                            Prepare(input, file.Bytes(), storage, text, encoding) &&
                            WriteFile(PageNameFor(outDir, input), text, encoding);
            allOk = allOk && ok;
        }
        return allOk ? 0 : 1;
    }

    if (inputs.size() > 1)
        return UsageError("several files need --out-dir");
    const std::string input = inputs.empty() ? "-" : inputs.front();
    InputFile file;
    std::string storage;
    std::string_view text;
    TextEncoding encoding{};
    if (!Open(input, file) ||
        !Prepare(input == "-" ? "" : input, file.Bytes(), storage, text, encoding))
        return 1;
    return (haveOutput ? WriteFile(output, text, encoding) : WriteStdout(text, encoding)) ? 0 : 1;
}
