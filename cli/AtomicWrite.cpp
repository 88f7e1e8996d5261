// Whole-file reads and atomic whole-file writes over POSIX calls.
#include "cli/AtomicWrite.h"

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
    : DescriptorSink(-1), Path(std::move(path)), Temp(DirectoryOf(Path) + "/.scrivlet-XXXXXX") {
    Fd = ::mkstemp(Temp.data());
    if (Fd < 0) {
        ErrorNumber = errno;
        return;
    }
    Created = true;
    // mkstemp makes the file private; give it the mode the replaced file had, or that of a
    // plain new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat existing {};
    const mode_t mode =
        ::stat(Path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : (0666 & ~mask);
    if (::fchmod(Fd, mode) != 0)
        ErrorNumber = errno;
}

AtomicFileSink::~AtomicFileSink() {
    if (Fd >= 0)
        ::close(Fd);
    if (Created && !Committed)
        ::unlink(Temp.c_str());
}

bool AtomicFileSink::Commit(std::string& Error) {
    if (ErrorNumber == 0 && ::fsync(Fd) != 0)
        ErrorNumber = errno;
    if (Fd >= 0 && ::close(Fd) != 0 && ErrorNumber == 0)
        ErrorNumber = errno;
    Fd = -1;
    if (ErrorNumber == 0 && ::rename(Temp.c_str(), Path.c_str()) != 0)
        ErrorNumber = errno;
    if (ErrorNumber != 0) {
        Error = std::strerror(ErrorNumber);
        return false;
    }
    Committed = true;
    return true;
}

} // namespace scrivlet
