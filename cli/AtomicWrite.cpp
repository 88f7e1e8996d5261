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

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

bool WriteFileAtomically(const std::string& Path, std::string_view Data, std::string& Error) {
    std::string temp = DirectoryOf(Path) + "/.scrivlet-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        Error = std::strerror(errno);
        return false;
    }
    // mkstemp makes the file private; give it the mode a plain create would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat existing {};
    const mode_t mode =
        ::stat(Path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : (0666 & ~mask);
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, Data) && ::fsync(fd) == 0;
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(temp.c_str(), Path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        Error = std::strerror(savedErrno);
    }
    return ok;
}

bool ReadWholeFile(const std::string& Path, std::string& Data, std::string& Error) {
    const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        Error = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : std::strerror(errno);
        ::close(fd);
        return false;
    }
    Data.clear();
    if (S_ISREG(st.st_mode) && st.st_size > 0)
        Data.reserve(static_cast<std::size_t>(st.st_size));
    char block[1 << 16];
    for (;;) {
        // Read straight into the string once its final size is known.
        if (Data.capacity() > Data.size()) {
            const std::size_t old = Data.size();
            Data.resize(Data.capacity());
            const ssize_t n = ::read(fd, Data.data() + old, Data.size() - old);
            if (n < 0) {
                Data.resize(old);
                if (errno == EINTR)
                    continue;
                Error = std::strerror(errno);
                ::close(fd);
                return false;
            }
            Data.resize(old + static_cast<std::size_t>(n));
            if (n == 0)
                break;
            continue;
        }
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Error = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        Data.append(block, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

} // namespace scrivlet
