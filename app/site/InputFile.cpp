// Mapping or reading an input, and noticing when a mapped file is cut short under it.
#include "app/site/InputFile.h"

#include "app/files/FileBytesCheck.h"
#include "app/site/Signals.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

namespace scrivlet {

namespace {

// Files of the kernel's own file systems give a size that is not their content's (4096 for
// every sysfs file): they are read like pipes, never mapped or held to their size.
bool SizeIsMadeUp(int fd) {
#ifdef __linux__
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case SYSFS_MAGIC:
    case PROC_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case BPF_FS_MAGIC:
        return true;
    default:
        return false;
    }
#else
    (void)fd;
    return false;
#endif
}

} // namespace

InputFile::FileState InputFile::StateOf(const struct stat& st) {
    return {st.st_size,        st.st_mtim.tv_sec,  st.st_mtim.tv_nsec,
            st.st_ctim.tv_sec, st.st_ctim.tv_nsec, st.st_ino};
}

InputFile::~InputFile() {
    Release();
    if (FOwnsFd && FFd >= 0)
        ::close(FFd);
}

void InputFile::Release() {
    if (FMapping) {
        FLostOnce = FLostOnce || MappingLost(FMappingSlot);
        ForgetMapping(FMappingSlot);
        FMappingSlot = -1;
        ::munmap(FMapping, FMappingSize);
        FMapping = nullptr;
        FMappingSize = 0;
    }
    if (FBuffer)
        ::munmap(FBuffer, FBufferSpan);
    FBuffer = nullptr;
    FBufferSpan = 0;
    FData = nullptr;
    FSize = FCapacity = 0;
    FCopy = std::string();
    FView = {};
}

bool InputFile::Lost() const {
    return FMapping && MappingLost(FMappingSlot);
}

void InputFile::ReleaseBefore(std::size_t offset) {
    char* const base = FMapping ? static_cast<char*>(FMapping) : FData;
    if (!base || offset > FView.size())
        return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<std::uintptr_t>(base);
    const auto to = reinterpret_cast<std::uintptr_t>(FView.data() + offset) & ~(page - 1);
    if (to > from)
        ::madvise(base, to - from, MADV_DONTNEED);
}

std::size_t InputFile::ReadAt(std::size_t offset, char* to, std::size_t size) {
    if (offset >= FView.size())
        return 0;
    size = std::min(size, FView.size() - offset);
    if (!FMapping) {
        std::memcpy(to, FView.data() + offset, size);
        return size;
    }
    const auto start = static_cast<std::size_t>(FView.data() - static_cast<const char*>(FMapping));
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n =
            ::pread(FFd, to + got, size - got, static_cast<off_t>(start + offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            FShortRead = true;
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return got;
}

bool InputFile::IsFile(const std::string& path) const {
    struct stat named {};
    return FFd >= 0 && ::stat(path.c_str(), &named) == 0 && IsStateOf(named);
}

bool InputFile::IsDescriptorFile(int fd) const {
    struct stat other {};
    return FFd >= 0 && ::fstat(fd, &other) == 0 && IsStateOf(other);
}

bool InputFile::IsStateOf(const struct stat& other) const {
    struct stat own {};
    return ::fstat(FFd, &own) == 0 && own.st_dev == other.st_dev && own.st_ino == other.st_ino &&
           S_ISREG(own.st_mode);
}

bool InputFile::Changed() const {
    if (!FRegular)
        return false;
    if (FLostOnce || Lost() || FShortRead)
        return true;
    struct stat now {};
    if (::fstat(FFd, &now) != 0)
        return true;
    return !(StateOf(now) == FBefore);
}

bool InputFile::Open(const std::string& path, std::string& error, bool regularOnly) {
    // Opening a FIFO without a writer would wait for one; not blocking, it opens at once.
    const int opened =
        ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (regularOnly ? O_NONBLOCK : 0));
    if (opened < 0) {
        struct stat link {};
        error = errno == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)
                    ? DanglingLinkText
                    : std::strerror(errno);
        return false;
    }
    if (regularOnly) {
        struct stat st {};
        if (::fstat(opened, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(opened);
            error = NotRegularText;
            return false;
        }
        ::fcntl(opened, F_SETFL, ::fcntl(opened, F_GETFL) & ~O_NONBLOCK);
    }
    const bool ok = Read(opened, error);
    FOwnsFd = true;
    return ok;
}

bool InputFile::Read(int from, std::string& error) {
    Release();
    FFd = from;
    FRegular = FShortRead = FLostOnce = false;
    struct stat st {};
    if (::fstat(FFd, &st) != 0) {
        error = errno == EBADF ? "it is closed (Bad file descriptor)" : std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = std::strerror(EISDIR);
        return false;
    }
    FRegular = S_ISREG(st.st_mode) && !SizeIsMadeUp(FFd);
    FBefore = StateOf(st);
    // A regular file is taken as it stood when opened, from where the descriptor stands.
    if (FRegular && st.st_size > 0) {
        const off_t at = ::lseek(FFd, 0, SEEK_CUR);
        const auto fileSize = static_cast<std::size_t>(st.st_size);
        const std::size_t offset = at > 0 ? std::min(static_cast<std::size_t>(at), fileSize) : 0;
        // Copying a small file costs less than mapping it and giving the mapping back.
        if (fileSize - offset <= SmallFile)
            return ReadSmall(fileSize - offset, error);
        if (Map(fileSize, offset))
            return true;
        // Not mappable: read it, one byte more than it holds to see that it grew.
        return ReadStream(fileSize - offset, true, error);
    }
    // Files that report no size (as under /proc) are read like pipes.
    return ReadStream(StreamInputLimit, false, error);
}

// One byte more than the file holds, to see that it grew.
bool InputFile::ReadSmall(std::size_t fileSize, std::string& error) {
    FCopy.resize(fileSize + 1);
    std::size_t got = 0;
    while (got < FCopy.size()) {
        const ssize_t n = ::read(FFd, FCopy.data() + got, FCopy.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = std::strerror(errno);
            Release();
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    FShortRead = got != fileSize;
    FView = std::string_view(FCopy.data(), got);
    return true;
}

bool InputFile::Map(std::size_t fileSize, std::size_t offset) {
    int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
    // Fault the pages in up front, where the system can; but UTF-16 is read with ReadAt.
    char mark[2];
    if (!(::pread(FFd, mark, 2, static_cast<off_t>(offset)) == 2 && HasUtf16Mark({mark, 2})))
        flags |= MAP_POPULATE;
#endif
    void* m = ::mmap(nullptr, fileSize, PROT_READ, flags, FFd, 0);
    if (m == MAP_FAILED)
        return false;
    FMappingSlot = WatchMapping(m, fileSize);
    if (FMappingSlot < 0) {
        ::munmap(m, fileSize);
        return false;
    }
    FMapping = m;
    FMappingSize = fileSize;
#ifdef MADV_SEQUENTIAL
    ::madvise(m, fileSize, MADV_SEQUENTIAL);
#endif
    FView = std::string_view(static_cast<const char*>(m) + offset, fileSize - offset);
    return true;
}

// Address space for Wanted bytes, of which only what is read takes memory: no copying as the
// input grows, no zero-filling. Large pages, because on some systems a fault per small page
// costs more than the reading itself. When the full limit cannot be had (a tight ulimit -v),
// less is taken and the input must fit in it.
bool InputFile::Reserve(std::size_t wanted) {
    constexpr std::size_t Huge = 2u << 20;
    for (std::size_t want = wanted; want > 0; want = want > Huge ? want / 2 : 0) {
        const std::size_t span = want + Huge;
        int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#ifdef MAP_NORESERVE
        flags |= MAP_NORESERVE;
#endif
        void* m = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, flags, -1, 0);
        if (m == MAP_FAILED)
            continue;
        FBuffer = m;
        FBufferSpan = span;
        const auto begin = (reinterpret_cast<std::uintptr_t>(m) + Huge - 1) & ~(Huge - 1);
        FData = reinterpret_cast<char*>(begin);
        FCapacity = want;
#ifdef MADV_HUGEPAGE
        ::madvise(FData, want & ~(Huge - 1), MADV_HUGEPAGE);
#endif
        return true;
    }
    return false;
}

bool InputFile::ReadStream(std::size_t limit, bool exact, std::string& error) {
    const auto fail = [&](const std::string& why) {
        error = why;
        Release();
        return false;
    };
#ifdef F_SETPIPE_SZ
    // Larger pipe buffers mean far fewer switches between the writer and this reader.
    ::fcntl(FFd, F_SETPIPE_SZ, 1 << 20);
#endif
    if (!Reserve(limit + 1))
        return fail(std::strerror(ENOMEM));
    while (FSize < FCapacity) {
        // In slices, so a device that fills any buffer at once is looked at as it comes.
        const ssize_t n =
            ::read(FFd, FData + FSize, std::min<std::size_t>(FCapacity - FSize, 4u << 20));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(std::strerror(errno));
        }
        if (n == 0)
            break;
        const std::size_t from = FSize < 2 ? 0 : FSize;
        FSize += static_cast<std::size_t>(n);
        // A NUL outside UTF-16 already settles that this is not text (think of /dev/zero):
        // no need to read on.
        if (!exact && FSize >= 2 && !HasUtf16Mark({FData, FSize}) &&
            std::memchr(FData + from, '\0', FSize - from))
            break;
    }
    if (FSize == FCapacity && FCapacity <= limit)
        return fail("not enough memory to hold it (more than " + std::to_string(FCapacity) +
                    " bytes)");
    FView = std::string_view(FData, FSize);
    if (exact) {
        FShortRead = FSize != limit;
        return true;
    }
    if (FSize > limit)
        return fail(std::string("more than ") + StreamInputLimitText +
                    " and not at its end; input that is not a regular file is limited to " +
                    StreamInputLimitText);
    return true;
}

} // namespace scrivlet
