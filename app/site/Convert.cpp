// Reading an input, checking it is text, and writing its page where it was asked for.
#include "app/site/Convert.h"

#include "app/convert/MakePage.h"
#include "app/convert/PageOptions.h"
#include "app/site/AtomicWrite.h"
#include "app/site/FileTime.h"
#include "app/site/InputText.h"
#include "app/site/Messages.h"
#include "app/site/OutputTarget.h"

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

// The page would land on its own input: refused at the moment of writing, whatever links or
// renames led there since the plan was made.
bool OntoItself(const InputText& source, const std::string& page, const OutputTarget& target,
                std::string& error) {
    const bool itself = target.How == OutputTarget::Way::Descriptor
                            ? source.File.IsDescriptorFile(target.Fd)
                            : source.File.IsFile(target.Path);
    if (itself)
        error = Shown(source.Name) + ": " + OntoItselfText(page);
    return itself;
}

bool WriteDescriptor(int fd, const std::string& name, const InputText& source, std::string& error) {
    DescriptorSink sink(fd);
    UpToLoss guarded(sink, source.File);
    WritePage(source.How, source.Text(), source.Read.Encoding, guarded);
    if (!Unchanged(source, error))
        return false;
    if (!sink.Failed())
        return true;
    error = Shown(name) + ": " + std::strerror(sink.Error());
    return false;
}

// The page is written as it is made; only the source is held in memory.
bool WriteFile(const std::string& path, const InputText& source, std::string& error) {
    OutputTarget target;
    std::string why;
    if (!FindOutputTarget(path, target, why)) {
        error = Shown(path) + ": " + why;
        return false;
    }
    if (OntoItself(source, path, target, error))
        return false;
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
        WritePage(source.How, source.Text(), source.Read.Encoding, sink);
    if (!Unchanged(source, error))
        return false; // the temporary file goes with the sink
    if (sink.Commit(why))
        return true;
    error = Shown(path) + ": " + why;
    return false;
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
             InputKind kind, std::string& error) {
    InputText source;
    source.How = how;
    if (!OpenInputText(input, kind, source, error))
        return false;
    return page ? WriteFile(*page, source, error)
                : WriteDescriptor(1, "standard output", source, error);
}

} // namespace

std::string OntoItselfText(const std::string& page) {
    return "its page " + Shown(page) + " would overwrite the file itself";
}

// Memory running out is a failure of this input, not a crash.
Outcome ConvertFile(const std::string& input, const std::string* page, ExistingPage existing,
                    bool verbose, const PageOptions& how, InputKind kind) {
    std::string error;
    try {
        if (page && LeftAlone(input, *page, existing, error)) {
            if (verbose)
                Report(DisplayName(input), error);
            return Outcome::Kept;
        }
        if (Convert(input, page, how, kind, error))
            return Outcome::Converted;
    } catch (const std::bad_alloc&) {
        error = Shown(DisplayName(input)) + ": not enough memory to convert it";
    }
    Say(error);
    return Outcome::Failed;
}

} // namespace scrivlet
