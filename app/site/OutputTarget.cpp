// Following symbolic links and telling files from FIFOs and devices before a page is written.
#include "app/site/OutputTarget.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace scrivlet {

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The file a chain of symbolic links ends in, which need not exist yet (a dangling link gets
// its file created).
bool FollowLinks(std::string& path, std::string& error) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0)
            return errno == ENOENT || (error = std::strerror(errno), false);
        if (!S_ISLNK(st.st_mode))
            return true;
        std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) {
            error = std::strerror(errno);
            return false;
        }
        const std::string next(target.data(), static_cast<std::size_t>(n));
        if (next.starts_with('/')) {
            path = next;
        } else {
            const auto slash = path.find_last_of('/');
            if (slash == std::string::npos)
                path = next;
            else
                path.replace(slash + 1, std::string::npos, next);
        }
    }
    error = std::strerror(ELOOP);
    return false;
}

} // namespace

bool FindOutputTarget(const std::string& out, OutputTarget& target, std::string& error) {
    // /dev/stdout and the like: the caller's own stream, which may be a pipe or a file opened
    // for appending; reopening or replacing it would be wrong.
    struct stat named {};
    const bool exists = ::stat(out.c_str(), &named) == 0;
    for (const int fd : {1, 2}) {
        struct stat stream {};
        if (exists && ::fstat(fd, &stream) == 0 && SameFile(named, stream)) {
            target.How = OutputTarget::Way::Descriptor;
            target.Fd = fd;
            return true;
        }
    }
    if (exists && S_ISDIR(named.st_mode)) {
        error = std::strerror(EISDIR);
        return false;
    }
    if (exists && !S_ISREG(named.st_mode)) {
        target.How = OutputTarget::Way::Through;
        target.Path = out;
        return true;
    }
    target.How = OutputTarget::Way::Replace;
    target.Path = out;
    return FollowLinks(target.Path, error);
}

} // namespace scrivlet
