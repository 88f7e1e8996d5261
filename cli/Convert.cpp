// Reading an input, checking it is text, and writing its page where it was asked for.
#include "cli/Convert.h"

#include "app/convert/MakePage.h"
#include "app/convert/TranslateFile.h"
#include "app/files/FileBytesCheck.h"
#include "app/files/RefusalText.h"
#include "app/files/TextEncoding.h"
#include "cli/AtomicWrite.h"
#include "cli/InputFile.h"
#include "cli/Messages.h"
#include "cli/OutputTarget.h"
#include "cli/PageOptions.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace scrivlet {

namespace {

// Passes the page on up to where the input's mapped bytes were lost, and nothing after: the
// lost part reads as NUL bytes, which a text that was accepted never holds.
class UpToLoss : public ByteSink {
public:
    UpToLoss(ByteSink& to, const InputFile& input) : FTo(to), FInput(input) {}
    void Write(const char* data, std::size_t size) override {
        if (FStopped)
            return;
        if (FInput.Lost()) {
            if (const void* nul = std::memchr(data, '\0', size))
                size = static_cast<std::size_t>(static_cast<const char*>(nul) - data);
            FStopped = true;
        }
        FTo.Write(data, size);
    }

private:
    ByteSink& FTo;
    const InputFile& FInput;
    bool FStopped = false;
};

// One input: its file, and the text to convert with how it is encoded: the bytes themselves,
// which the converter decodes as it goes, or text decoded from UTF-16 or a named encoding,
// held in Storage.
struct Source {
    PageOptions How;
    InputFile File;
    std::string Storage;
    std::string_view Text;
    TextEncoding Encoding{};
    bool Decoded = false;
    std::string Name;
};

// Sets the source's text and encoding. False with the reason when the input is not text or
// there is nothing to convert.
bool Prepare(Source& source, std::string& error) {
    InputFile& input = source.File;
    const std::string_view bytes = input.Bytes();
    if (!source.How.Encoding.empty()) {
        error = DecodeNamedInput(source.How, bytes, source.Storage);
        if (!error.empty())
            return false;
        input.Release();
        source.Text = source.Storage;
        source.Encoding = TextEncoding::Utf8;
        source.Decoded = true;
        if (source.Text.empty()) {
            error = NoTextMessage;
            return false;
        }
        return true;
    }
    // A mapped UTF-16 file is read in pieces, faster than through the mapping, straight into
    // the pane text's own form; UTF-16 held in memory goes, as far as it is read, while the
    // text grows.
    const bool inPieces = HasUtf16Mark(bytes) && input.Mapped();
    CheckedFileBytes checked =
        inPieces ? CheckUtf16InPieces(
                       bytes.size(), bytes[0] == '\xFE',
                       [&input](std::size_t at, char* to, std::size_t size) {
                           return input.ReadAt(at, to, size);
                       },
                       Utf16Into::Windows1252)
                 : CheckFileBytes(bytes, [&input](std::size_t at) { input.ReleaseBefore(at); });
    if (checked.Refusal != FileBytesRefusal::None) {
        error = RefusalText(checked);
        return false;
    }
    if (checked.Utf16) {
        input.Release();
        source.Storage = std::move(checked.Text);
        source.Text = source.Storage;
        source.Decoded = true;
    } else {
        source.Text = bytes;
    }
    source.Encoding = inPieces ? TextEncoding::Windows1252 : DetectEncoding(source.Text);
    if (PaneTextIsEmpty(source.Text, source.Encoding)) {
        error = NoTextMessage;
        return false;
    }
    return true;
}

// False, with the message, when the input was cut short or written to while it was
// converted: what was made of it is then not its page.
bool Unchanged(const Source& source, std::string& error) {
    if (!source.File.Changed())
        return true;
    error = Shown(source.Name) + ": " + InputFile::ChangedText;
    return false;
}

bool WriteDescriptor(int fd, const std::string& name, const Source& source, std::string& error) {
    DescriptorSink sink(fd);
    UpToLoss guarded(sink, source.File);
    WritePage(source.How, source.Text, source.Encoding, guarded);
    if (!Unchanged(source, error))
        return false;
    if (!sink.Failed())
        return true;
    error = Shown(name) + ": " + std::strerror(sink.Error());
    return false;
}

// The page is written as it is made; only the source is held in memory.
bool WriteFile(const std::string& path, const Source& source, std::string& error) {
    OutputTarget target;
    std::string why;
    if (!FindOutputTarget(path, target, why)) {
        error = Shown(path) + ": " + why;
        return false;
    }
    switch (target.How) {
    case OutputTarget::Way::Descriptor:
        return WriteDescriptor(target.Fd, path, source, error);
    case OutputTarget::Way::Through: {
        const int fd = ::open(target.Path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            error = Shown(path) + ": " + std::strerror(errno);
            return false;
        }
        const bool ok = WriteDescriptor(fd, path, source, error);
        if (::close(fd) != 0 && ok) {
            error = Shown(path) + ": " + std::strerror(errno);
            return false;
        }
        return ok;
    }
    case OutputTarget::Way::Replace:
        break;
    }
    AtomicFileSink sink(target.Path);
    if (sink.Opened())
        WritePage(source.How, source.Text, source.Encoding, sink);
    if (!Unchanged(source, error))
        return false; // the temporary file goes with the sink
    if (sink.Commit(why))
        return true;
    error = Shown(path) + ": " + why;
    return false;
}

bool Older(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// True when Page stays as it is; the reason for -v in Why.
bool LeftAlone(const std::string& input, const std::string& page, ExistingPage existing,
               std::string& why) {
    struct stat pageState {
    }, inputState{};
    if (existing == ExistingPage::Replace || ::stat(page.c_str(), &pageState) != 0)
        return false;
    if (existing == ExistingPage::Keep) {
        why = "its page " + Shown(page) + " exists, left alone";
        return true;
    }
    if (input == "-" || ::stat(input.c_str(), &inputState) != 0 ||
        Older(pageState.st_mtim, inputState.st_mtim))
        return false;
    why = "its page " + Shown(page) + " is not older, left alone";
    return true;
}

bool Convert(const std::string& input, const std::string* page, const PageOptions& how,
             std::string& error) {
    Source source;
    source.How = how;
    source.Name = DisplayName(input);
    std::string why;
    if (!(input == "-" ? source.File.Read(0, why) : source.File.Open(input, why))) {
        error = Shown(source.Name) + ": " + why;
        return false;
    }
    const bool text = Prepare(source, why);
    // Zeros read in place of a lost part must not be taken for the file's content.
    if (!Unchanged(source, error))
        return false;
    if (!text) {
        error = Shown(source.Name) + ": " + why;
        return false;
    }
    // Decoded text is what it is: only a file's own bytes may be another code page.
    if (!source.Decoded && source.Encoding == TextEncoding::Windows1252) {
        if (const std::string hint = EncodingHintLine(source.Text); !hint.empty())
            Report(source.Name, hint);
    }
    return page ? WriteFile(*page, source, error)
                : WriteDescriptor(1, "standard output", source, error);
}

} // namespace

std::string DisplayName(const std::string& input) {
    return input == "-" ? "standard input" : input;
}

// Memory running out is a failure of this input, not a crash.
Outcome ConvertFile(const std::string& input, const std::string* page, ExistingPage existing,
                    bool verbose, const PageOptions& how) {
    std::string error;
    try {
        if (page && LeftAlone(input, *page, existing, error)) {
            if (verbose)
                Report(DisplayName(input), error);
            return Outcome::Kept;
        }
        if (Convert(input, page, how, error))
            return Outcome::Converted;
    } catch (const std::bad_alloc&) {
        error = Shown(DisplayName(input)) + ": not enough memory to convert it";
    }
    Say(error);
    return Outcome::Failed;
}

} // namespace scrivlet
