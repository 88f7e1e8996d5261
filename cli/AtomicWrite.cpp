// Atomic whole-file writes over POSIX calls.
#include "cli/AtomicWrite.h"

#include "cli/TempFileCleanup.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scrivlet {

namespace {

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

void DescriptorSink::Write(const char* data, std::size_t size) {
    while (size > 0 && ErrorNumber == 0) {
        const ssize_t n = ::write(Fd, data, size);
        if (n < 0) {
            if (errno != EINTR)
                ErrorNumber = errno;
            continue;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

AtomicFileSink::AtomicFileSink(std::string path)
    : DescriptorSink(-1), Path(std::move(path)), Folder(DirectoryOf(Path)),
      Temp(Folder + "/.scrivlet-XXXXXX") {
    {
        SignalsHeld held;
        Fd = ::mkstemp(Temp.data());
        if (Fd >= 0) {
            Created = true;
            RemoveOnSignal(Temp);
        }
    }
    if (Fd < 0) {
        ErrorNumber = errno;
        FolderStep = "cannot create a file in the folder ";
        return;
    }
    // mkstemp makes the file private; give it the permissions the replaced file had, or those
    // of a plain new file. Set-user-ID and set-group-ID bits are not carried over: the page is
    // not the program the old file may have been.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat existing {};
    const mode_t mode = ::stat(Path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)
                            ? (existing.st_mode & 0777)
                            : (0666 & ~mask);
    if (::fchmod(Fd, mode) != 0)
        ErrorNumber = errno;
}

AtomicFileSink::~AtomicFileSink() {
    if (Fd >= 0)
        ::close(Fd);
    if (Created && !Committed) {
        SignalsHeld held;
        ::unlink(Temp.c_str());
        KeepOnSignal();
    }
}

bool AtomicFileSink::Commit(std::string& error) {
    if (ErrorNumber == 0 && ::fsync(Fd) != 0)
        ErrorNumber = errno;
    if (Fd >= 0 && ::close(Fd) != 0 && ErrorNumber == 0)
        ErrorNumber = errno;
    Fd = -1;
    if (ErrorNumber == 0) {
        SignalsHeld held;
        if (::rename(Temp.c_str(), Path.c_str()) == 0) {
            Committed = true;
            KeepOnSignal();
        } else {
            ErrorNumber = errno;
            FolderStep = "cannot replace the file in the folder ";
        }
    }
    if (ErrorNumber != 0) {
        error =
            std::string(FolderStep ? FolderStep + Folder + ": " : "") + std::strerror(ErrorNumber);
        return false;
    }
    return true;
}

} // namespace scrivlet
