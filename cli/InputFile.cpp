// Reading an input whole, from a file or any readable descriptor.
#include "cli/InputFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scrivlet {

namespace {

bool SameState(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ino == b.st_ino;
}

} // namespace

InputFile::~InputFile() {
    Release();
}

void InputFile::Release() {
    std::free(Data);
    Data = nullptr;
    Size = Capacity = 0;
}

// realloc, not a std::string: nothing is zero-filled, and large blocks grow by moving pages
// rather than copying bytes.
bool InputFile::Grow(std::size_t capacity) {
    void* p = std::realloc(Data, capacity);
    if (!p)
        return false;
    Data = static_cast<char*>(p);
    Capacity = capacity;
#ifdef MADV_HUGEPAGE
    // Fewer page faults while a large input is read in.
    constexpr std::uintptr_t huge = 2u << 20;
    if (capacity >= 4 * huge) {
        const auto begin = (reinterpret_cast<std::uintptr_t>(Data) + huge - 1) & ~(huge - 1);
        const auto end = (reinterpret_cast<std::uintptr_t>(Data) + capacity) & ~(huge - 1);
        if (end > begin)
            ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
#endif
    return true;
}

bool InputFile::Open(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    const bool ok = Read(fd, error);
    ::close(fd);
    return ok;
}

bool InputFile::Read(int fd, std::string& error) {
    Release();
    const auto fail = [&](const std::string& why) {
        error = why;
        Release();
        return false;
    };
    struct stat before {};
    if (::fstat(fd, &before) != 0)
        return fail(errno == EBADF ? "it is closed (Bad file descriptor)" : std::strerror(errno));
    if (S_ISDIR(before.st_mode))
        return fail(std::strerror(EISDIR));

    // A regular file is read to its end as it stood when opened; one byte more shows that it
    // grew meanwhile. Anything else is read until it ends or passes the limit.
    const bool regular = S_ISREG(before.st_mode);
    std::size_t expected = 0, limit = StreamInputLimit;
    if (regular && before.st_size > 0) {
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        expected = static_cast<std::size_t>(before.st_size - (at > 0 ? at : 0));
        if (at > before.st_size)
            expected = 0;
        limit = expected;
    }
    if (!Grow(regular && expected > 0 ? expected + 1 : 65536))
        return fail(std::strerror(ENOMEM));

    for (;;) {
        if (Size == Capacity) {
            if (Size > limit)
                break;
            const std::size_t next = Capacity < limit / 2 ? Capacity * 2 : limit + 1;
            if (!Grow(next))
                return fail("not enough memory to hold it (" + std::to_string(Size) +
                            " bytes read)");
        }
        const ssize_t n = ::read(fd, Data + Size, Capacity - Size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(std::strerror(errno));
        }
        if (n == 0)
            break;
        Size += static_cast<std::size_t>(n);
    }

    if (regular) {
        struct stat after {};
        const bool changed = ::fstat(fd, &after) != 0 || !SameState(before, after) ||
                             (expected > 0 && Size != expected);
        if (changed)
            return fail("changed while it was read");
    }
    if (expected == 0 && Size > limit)
        return fail(std::string("more than ") + StreamInputLimitText +
                    " and not at its end; input that is not a regular file is limited to " +
                    StreamInputLimitText);
    return true;
}

} // namespace scrivlet
