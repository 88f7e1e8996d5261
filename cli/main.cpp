// scrivlet-convert: turns plain text files into web pages from the shell, exactly as the
// "Make Web Page" button does with an empty result pane.
#include "app/convert/MakePage.h"
#include "app/convert/TranslateFile.h"
#include "app/files/FileText.h"
#include "cli/AtomicWrite.h"
#include "cli/InputFile.h"
#include "cli/OutputTarget.h"
#include "cli/PageOptions.h"
#include "cli/TempFileCleanup.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace scrivlet;

namespace {

PageOptions Options;

constexpr const char* Usage =
    "Usage: scrivlet-convert [FILE | -] [-o OUT]\n"
    "       scrivlet-convert --out-dir DIR FILE...\n"
    "\n"
    "Converts plain text into a complete HTML page.\n"
    "\n"
    "  FILE           text to convert; none or - reads standard input from where it stands\n"
    "  -o OUT         write the page to OUT instead of standard output\n"
    "  --out-dir DIR  write DIR/<name>.htm for each FILE\n"
    "  --encoding NAME  read the input in NAME (any name iconv knows: windows-1250,\n"
    "                 cp1251, iso-8859-2, koi8-r, ...) instead of by the rule below\n"
    "  --ascii-safe   write every character beyond ASCII as &#N;, so the page is pure\n"
    "                 ASCII and shows the same under any charset\n"
    "  --help         show this help\n"
    "  --version      show the version\n"
    "\n"
    "Input:\n"
    "  UTF-8 when it is valid UTF-8 with characters beyond ASCII or starts with its\n"
    "  byte-order mark; UTF-16 when it starts with a UTF-16 byte-order mark (FF FE or\n"
    "  FE FF); Windows-1252 otherwise. Text read as Windows-1252 that looks like another\n"
    "  code page is still read so, with a hint on standard error naming the --encoding\n"
    "  to try.\n"
    "  Input holding NUL bytes is not text and is refused.\n"
    "  A pipe, socket or device is read to its end, up to 1 GiB.\n"
    "  A file that another program changes while it is read is refused.\n"
    "Output (the page is Windows-1252):\n"
    "  An existing OUT is replaced only once the page is whole: after a failure, Ctrl+C,\n"
    "  SIGTERM or SIGHUP, OUT stays as it was and no temporary file is left.\n"
    "  A replaced OUT keeps its permissions, without set-user-ID or set-group-ID.\n"
    "  A symbolic link stays; the file it points to gets the page.\n"
    "  A FIFO, a device or standard output (/dev/stdout) is written to as it is.\n"
    "  --out-dir refuses an input whose page would replace an input or an earlier page.\n"
    "\n"
    "Exit status: 0 on success; 1 when an input was empty, not text or changed, or a file\n"
    "could not be read or written; 2 on a usage error.\n";

void Report(const std::string& name, const std::string& why) {
    std::fprintf(stderr, "scrivlet-convert: %s: %s\n", name.c_str(), why.c_str());
}

int UsageError(const char* message) {
    std::fprintf(stderr, "scrivlet-convert: %s (see scrivlet-convert --help)\n", message);
    return 2;
}

std::string DisplayName(const std::string& input) {
    return input == "-" ? "standard input" : input;
}

// The text of one input and how it is encoded: the bytes themselves, which the converter
// decodes as it goes, or for UTF-16 their UTF-8 form in Storage. The reason, when the input is
// not text or there is nothing to convert.
std::string Prepare(InputFile& input, std::string& storage, std::string_view& text,
                    TextEncoding& encoding) {
    const std::string_view bytes = input.Bytes();
    if (!Options.Encoding.empty()) {
        std::string refused = DecodeNamedInput(Options, bytes, storage);
        if (!refused.empty())
            return refused;
        input.Release();
        text = storage;
        encoding = TextEncoding::Utf8;
        return text.empty() ? std::string(NoTextMessage) : std::string();
    }
    // UTF-16 read so far is not looked at again: its memory goes while the text grows.
    CheckedFileBytes checked =
        CheckFileBytes(bytes, [&input](std::size_t at) { input.ReleaseBefore(at); });
    if (checked.Refusal != FileBytesRefusal::None)
        return RefusalText(checked);
    if (checked.Utf16) {
        input.Release();
        storage = std::move(checked.Utf8);
        text = storage;
    } else {
        text = bytes;
    }
    encoding = DetectEncoding(text);
    return PaneTextIsEmpty(text, encoding) ? std::string(NoTextMessage) : std::string();
}

bool Open(const std::string& path, InputFile& input) {
    std::string error;
    if (path == "-" ? input.Read(0, error) : input.Open(path, error))
        return true;
    Report(DisplayName(path), error);
    return false;
}

// False, with the message, when the input was cut short or written to while it was converted:
// what was made of it is then not its page.
bool InputChanged(const std::string& name, const InputFile& input) {
    if (!input.Changed())
        return false;
    Report(name, InputFile::ChangedText);
    return true;
}

bool WriteDescriptor(int fd, const std::string& name, std::string_view text, TextEncoding encoding,
                     const InputFile& input, const std::string& inputName) {
    DescriptorSink sink(fd);
    WritePage(Options, text, encoding, sink);
    if (InputChanged(inputName, input))
        return false;
    if (!sink.Failed())
        return true;
    Report(name, std::strerror(sink.Error()));
    return false;
}

// The page is written as it is made; only the source is held in memory.
bool WriteFile(const std::string& path, std::string_view text, TextEncoding encoding,
               const InputFile& input, const std::string& inputName) {
    OutputTarget target;
    std::string error;
    if (!FindOutputTarget(path, target, error)) {
        Report(path, error);
        return false;
    }
    switch (target.How) {
    case OutputTarget::Way::Descriptor:
        return WriteDescriptor(target.Fd, path, text, encoding, input, inputName);
    case OutputTarget::Way::Through: {
        const int fd = ::open(target.Path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            Report(path, std::strerror(errno));
            return false;
        }
        const bool ok = WriteDescriptor(fd, path, text, encoding, input, inputName);
        if (::close(fd) != 0 && ok) {
            Report(path, std::strerror(errno));
            return false;
        }
        return ok;
    }
    case OutputTarget::Way::Replace:
        break;
    }
    AtomicFileSink sink(target.Path);
    if (sink.Opened())
        WritePage(Options, text, encoding, sink);
    if (InputChanged(inputName, input))
        return false; // the temporary file goes with the sink
    if (sink.Commit(error))
        return true;
    Report(path, error);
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

// One input to one page (no Out: standard output). Memory running out is a failure of this
// input, not a crash.
bool Convert(const std::string& input, const std::string* out) {
    try {
        InputFile file;
        std::string storage;
        std::string_view text;
        TextEncoding encoding{};
        const std::string name = DisplayName(input);
        if (!Open(input, file))
            return false;
        const std::string refused = Prepare(file, storage, text, encoding);
        // Zeros read in place of a lost part must not be taken for the file's content.
        if (InputChanged(name, file))
            return false;
        if (!refused.empty()) {
            Report(name, refused);
            return false;
        }
        if (Options.Encoding.empty() && encoding == TextEncoding::Windows1252) {
            const std::string hint = EncodingHintLine(text);
            if (!hint.empty())
                Report(name, hint);
        }
        return out ? WriteFile(*out, text, encoding, file, name)
                   : WriteDescriptor(1, "standard output", text, encoding, file, name);
    } catch (const std::bad_alloc&) {
        Report(DisplayName(input), "not enough memory to convert it");
        return false;
    }
}

struct FileId {
    dev_t Device;
    ino_t Inode;
    bool operator==(const FileId&) const = default;
};

bool IdOf(const std::string& path, FileId& id) {
    struct stat st {};
    if ((path == "-" ? ::fstat(0, &st) : ::stat(path.c_str(), &st)) != 0)
        return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

// Converts every input into Dir; a page never replaces an input or a page written earlier in
// this run (two inputs of the same base name), whose files are then kept.
bool ConvertIntoFolder(const std::string& dir, const std::vector<std::string>& inputs) {
    std::vector<std::pair<FileId, std::string>> inputIds, pages;
    for (const std::string& input : inputs) {
        FileId id{};
        if (IdOf(input, id))
            inputIds.emplace_back(id, input);
    }
    bool allOk = true;
    for (const std::string& input : inputs) {
        const std::string page = PageNameFor(dir, input);
        std::string clash;
        FileId pageId{};
        if (IdOf(page, pageId)) {
            for (const auto& [id, name] : inputIds) {
                if (id == pageId)
                    clash = name == input ? "its page " + page + " would overwrite the file itself"
                                          : "its page " + page + " would overwrite the input " +
                                                DisplayName(name);
            }
            for (const auto& [id, name] : pages) {
                if (id == pageId)
                    clash = "its page " + page + " would replace the page of " + DisplayName(name);
            }
        }
        if (!clash.empty()) {
            Report(DisplayName(input), clash);
            allOk = false;
            continue;
        }
        if (!Convert(input, &page)) {
            allOk = false;
            continue;
        }
        if (IdOf(page, pageId))
            pages.emplace_back(pageId, input);
    }
    return allOk;
}

} // namespace

int main(int argc, char** argv) {
    InstallSignalHandling();
    std::vector<std::string> inputs;
    std::string output, outDir;
    bool haveOutput = false, haveOutDir = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string optionError;
        if (TakePageOption(argc, argv, i, Options, optionError)) {
            if (!optionError.empty())
                return UsageError(optionError.c_str());
            continue;
        }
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
        return ConvertIntoFolder(outDir, inputs) ? 0 : 1;
    }

    if (inputs.size() > 1)
        return UsageError("several files need --out-dir");
    return Convert(inputs.empty() ? "-" : inputs.front(), haveOutput ? &output : nullptr) ? 0 : 1;
}
