// Mapping or reading an input, and noticing when a mapped file is cut short under it.
#include "cli/InputFile.h"

#include "app/files/FileText.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#if !defined(MAP_ANONYMOUS) && defined(MAP_ANON)
#define MAP_ANONYMOUS MAP_ANON
#endif

namespace scrivlet {

namespace {

// The mapping the SIGBUS handler may repair: one input is open at a time.
volatile std::uintptr_t MappedBegin = 0, MappedEnd = 0;
volatile std::sig_atomic_t MappingLost = 0;
std::uintptr_t PageSize = 4096;

// A read of a mapped page past the end of a file that shrank: put zero pages in place of the
// rest of the mapping and go on; the conversion's result is thrown away afterwards. Any other
// bus error is a real fault and ends the tool as before.
void OnBusError(int, siginfo_t* info, void*) {
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (at >= MappedBegin && at < MappedEnd) {
        const std::uintptr_t from = at & ~(PageSize - 1);
        if (::mmap(reinterpret_cast<void*>(from), MappedEnd - from, PROT_READ,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            MappingLost = 1;
            return;
        }
    }
    std::signal(SIGBUS, SIG_DFL);
}

void CatchBusErrors() {
    static bool installed = false;
    if (installed)
        return;
    PageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, nullptr);
    installed = true;
}

} // namespace

InputFile::~InputFile() {
    Release();
    if (OwnsFd && Fd >= 0)
        ::close(Fd);
}

void InputFile::Release() {
    if (Mapping) {
        MappedBegin = 0;
        MappedEnd = 0;
        ::munmap(Mapping, MappingSize);
        Mapping = nullptr;
        MappingSize = 0;
    }
    if (Buffer)
        ::munmap(Buffer, BufferSpan);
    Buffer = nullptr;
    BufferSpan = 0;
    Data = nullptr;
    Size = Capacity = 0;
    View = {};
}

void InputFile::ReleaseBefore(std::size_t offset) {
    char* const base = Mapping ? static_cast<char*>(Mapping) : Data;
    if (!base || offset > View.size())
        return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<std::uintptr_t>(base);
    const auto to = reinterpret_cast<std::uintptr_t>(View.data() + offset) & ~(page - 1);
    if (to > from)
        ::madvise(base, to - from, MADV_DONTNEED);
}

bool InputFile::Changed() const {
    if (!Regular)
        return false;
    if (MappingLost || ShortRead)
        return true;
    struct stat now {};
    if (::fstat(Fd, &now) != 0)
        return true;
    const FileState state{now.st_size, now.st_mtim.tv_sec, now.st_mtim.tv_nsec, now.st_ino};
    return !(state == Before);
}

bool InputFile::Open(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    const bool ok = Read(fd, error);
    OwnsFd = true;
    return ok;
}

bool InputFile::Read(int fd, std::string& error) {
    Release();
    Fd = fd;
    Regular = ShortRead = false;
    MappingLost = 0;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = errno == EBADF ? "it is closed (Bad file descriptor)" : std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = std::strerror(EISDIR);
        return false;
    }
    Regular = S_ISREG(st.st_mode);
    Before = {st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ino};
    // A regular file is taken as it stood when opened, from where the descriptor stands.
    if (Regular && st.st_size > 0) {
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        const auto size = static_cast<std::size_t>(st.st_size);
        const std::size_t offset = at > 0 ? std::min(static_cast<std::size_t>(at), size) : 0;
        if (Map(fd, size, offset))
            return true;
        // Not mappable: read it, one byte more than it holds to see that it grew.
        return ReadStream(fd, size - offset, true, error);
    }
    // Files that report no size (as under /proc) are read like pipes.
    return ReadStream(fd, StreamInputLimit, false, error);
}

bool InputFile::Map(int fd, std::size_t size, std::size_t offset) {
    CatchBusErrors();
    int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
    flags |= MAP_POPULATE; // fault the pages in up front, where the system can
#endif
    void* m = ::mmap(nullptr, size, PROT_READ, flags, fd, 0);
    if (m == MAP_FAILED)
        return false;
    Mapping = m;
    MappingSize = size;
    MappedBegin = reinterpret_cast<std::uintptr_t>(m);
    MappedEnd = MappedBegin + size;
#ifdef MADV_SEQUENTIAL
    ::madvise(m, size, MADV_SEQUENTIAL);
#endif
    View = std::string_view(static_cast<const char*>(m) + offset, size - offset);
    return true;
}

// Address space for Capacity bytes, of which only what is read takes memory: no copying as the
// input grows, no zero-filling. Large pages, because on some systems a fault per small page
// costs more than the reading itself. When the full limit cannot be had (a tight ulimit -v),
// less is taken and the input must fit in it.
bool InputFile::Reserve(std::size_t capacity) {
    constexpr std::size_t Huge = 2u << 20;
    for (std::size_t want = capacity; want > 0; want = want > Huge ? want / 2 : 0) {
        const std::size_t span = want + Huge;
        int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#ifdef MAP_NORESERVE
        flags |= MAP_NORESERVE;
#endif
        void* m = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, flags, -1, 0);
        if (m == MAP_FAILED)
            continue;
        Buffer = m;
        BufferSpan = span;
        const auto begin = (reinterpret_cast<std::uintptr_t>(m) + Huge - 1) & ~(Huge - 1);
        Data = reinterpret_cast<char*>(begin);
        Capacity = want;
#ifdef MADV_HUGEPAGE
        ::madvise(Data, want & ~(Huge - 1), MADV_HUGEPAGE);
#endif
        return true;
    }
    return false;
}

bool InputFile::ReadStream(int fd, std::size_t limit, bool exact, std::string& error) {
    const auto fail = [&](const std::string& why) {
        error = why;
        Release();
        return false;
    };
#ifdef F_SETPIPE_SZ
    // Larger pipe buffers mean far fewer switches between the writer and this reader.
    ::fcntl(fd, F_SETPIPE_SZ, 1 << 20);
#endif
    if (!Reserve(limit + 1))
        return fail(std::strerror(ENOMEM));
    while (Size < Capacity) {
        // In slices, so a device that fills any buffer at once is looked at as it comes.
        const ssize_t n = ::read(fd, Data + Size, std::min<std::size_t>(Capacity - Size, 4u << 20));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(std::strerror(errno));
        }
        if (n == 0)
            break;
        const std::size_t from = Size < 2 ? 0 : Size;
        Size += static_cast<std::size_t>(n);
        // A NUL outside UTF-16 already settles that this is not text (think of /dev/zero):
        // no need to read on.
        if (!exact && Size >= 2 && !HasUtf16Mark({Data, Size}) &&
            std::memchr(Data + from, '\0', Size - from))
            break;
    }
    if (Size == Capacity && Capacity <= limit)
        return fail("not enough memory to hold it (more than " + std::to_string(Capacity) +
                    " bytes)");
    View = std::string_view(Data, Size);
    if (exact) {
        ShortRead = Size != limit;
        return true;
    }
    if (Size > limit)
        return fail(std::string("more than ") + StreamInputLimitText +
                    " and not at its end; input that is not a regular file is limited to " +
                    StreamInputLimitText);
    return true;
}

} // namespace scrivlet
