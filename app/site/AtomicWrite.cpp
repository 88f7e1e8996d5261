// Atomic whole-file writes over POSIX calls.
#include "app/site/AtomicWrite.h"

#include "app/site/Signals.h"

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

// Read once before any thread starts: asking for it means setting it for a moment.
const mode_t processUmask = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}();

} // namespace

void DescriptorSink::Write(const char* data, std::size_t size) {
    while (size > 0 && FErrorNumber == 0) {
        const ssize_t n = ::write(FFd, data, size);
        if (n < 0) {
            if (errno != EINTR)
                FErrorNumber = errno;
            continue;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

AtomicFileSink::AtomicFileSink(std::string target)
    : DescriptorSink(-1), FPath(std::move(target)), FFolder(DirectoryOf(FPath)),
      FTemp(FFolder + "/.scrivlet-XXXXXX") {
    FFd = CreateTemporary(FTemp);
    if (FFd < 0) {
        FErrorNumber = errno;
        FFolderStep = "cannot create a file in the folder ";
        return;
    }
    FCreated = true;
    // mkstemp makes the file private; give it the permissions the replaced file had, or those
    // of a plain new file. Set-user-ID and set-group-ID bits are not carried over: the page is
    // not the program the old file may have been.
    struct stat existing {};
    FReplacing = ::stat(FPath.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    const mode_t mode = FReplacing ? (existing.st_mode & 0777) : (0666 & ~processUmask);
    if (::fchmod(FFd, mode) != 0)
        FErrorNumber = errno;
}

AtomicFileSink::~AtomicFileSink() {
    if (FFd >= 0)
        ::close(FFd);
    if (FCreated && !FCommitted)
        RemoveTemporary(FTemp);
}

void AtomicFileSink::Write(const char* data, std::size_t size) {
    constexpr std::size_t Gathered = std::size_t(64) * 1024;
    if (FPending.size() + size > Gathered) {
        DescriptorSink::Write(FPending.data(), FPending.size());
        FPending.clear();
    }
    if (size >= Gathered) {
        DescriptorSink::Write(data, size);
        return;
    }
    if (FPending.capacity() < Gathered)
        FPending.reserve(Gathered);
    FPending.append(data, size);
}

bool AtomicFileSink::Commit(std::string& error) {
    DescriptorSink::Write(FPending.data(), FPending.size());
    FPending.clear();
    // Only a file that replaces another waits for the disk: after a crash the old page must
    // not give way to one whose bytes never got there. A new page has nothing to lose, and a
    // tree of thousands of pages would wait for the disk thousands of times.
    if (FErrorNumber == 0 && FReplacing && ::fsync(FFd) != 0)
        FErrorNumber = errno;
    if (FFd >= 0 && ::close(FFd) != 0 && FErrorNumber == 0)
        FErrorNumber = errno;
    FFd = -1;
    if (FErrorNumber == 0) {
        if (RenameTemporary(FTemp, FPath)) {
            FCommitted = true;
        } else {
            FErrorNumber = errno;
            FFolderStep = "cannot replace the file in the folder ";
        }
    }
    if (FErrorNumber != 0) {
        error = std::string(FFolderStep ? FFolderStep + FFolder + ": " : "") +
                std::strerror(FErrorNumber);
        return false;
    }
    return true;
}

} // namespace scrivlet
