// Atomic whole-file writes over POSIX calls.
#include "cli/AtomicWrite.h"

#include "cli/Signals.h"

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
    while (size > 0 && errorNumber == 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno != EINTR)
                errorNumber = errno;
            continue;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

AtomicFileSink::AtomicFileSink(std::string target)
    : DescriptorSink(-1), path(std::move(target)), folder(DirectoryOf(path)),
      temp(folder + "/.scrivlet-XXXXXX") {
    fd = CreateTemporary(temp);
    if (fd < 0) {
        errorNumber = errno;
        folderStep = "cannot create a file in the folder ";
        return;
    }
    created = true;
    // mkstemp makes the file private; give it the permissions the replaced file had, or those
    // of a plain new file. Set-user-ID and set-group-ID bits are not carried over: the page is
    // not the program the old file may have been.
    struct stat existing {};
    replacing = ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    const mode_t mode = replacing ? (existing.st_mode & 0777) : (0666 & ~processUmask);
    if (::fchmod(fd, mode) != 0)
        errorNumber = errno;
}

AtomicFileSink::~AtomicFileSink() {
    if (fd >= 0)
        ::close(fd);
    if (created && !committed)
        RemoveTemporary(temp);
}

void AtomicFileSink::Write(const char* data, std::size_t size) {
    constexpr std::size_t Gathered = 64 * 1024;
    if (pending.size() + size > Gathered) {
        DescriptorSink::Write(pending.data(), pending.size());
        pending.clear();
    }
    if (size >= Gathered) {
        DescriptorSink::Write(data, size);
        return;
    }
    if (pending.capacity() < Gathered)
        pending.reserve(Gathered);
    pending.append(data, size);
}

bool AtomicFileSink::Commit(std::string& error) {
    DescriptorSink::Write(pending.data(), pending.size());
    pending.clear();
    // Only a file that replaces another waits for the disk: after a crash the old page must
    // not give way to one whose bytes never got there. A new page has nothing to lose, and a
    // tree of thousands of pages would wait for the disk thousands of times.
    if (errorNumber == 0 && replacing && ::fsync(fd) != 0)
        errorNumber = errno;
    if (fd >= 0 && ::close(fd) != 0 && errorNumber == 0)
        errorNumber = errno;
    fd = -1;
    if (errorNumber == 0) {
        if (RenameTemporary(temp, path)) {
            committed = true;
        } else {
            errorNumber = errno;
            folderStep = "cannot replace the file in the folder ";
        }
    }
    if (errorNumber != 0) {
        error =
            std::string(folderStep ? folderStep + folder + ": " : "") + std::strerror(errorNumber);
        return false;
    }
    return true;
}

} // namespace scrivlet
