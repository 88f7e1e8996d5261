// Mapping or reading an input file.
#include "cli/InputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scrivlet {

InputFile::~InputFile() {
    if (Mapping)
        ::munmap(Mapping, MappingSize);
}

bool InputFile::Open(const std::string& Path, std::string& Error) {
    const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Error = std::strerror(errno);
        return false;
    }
    const auto fail = [&](int error) {
        Error = std::strerror(error);
        ::close(fd);
        return false;
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fail(errno);
    if (S_ISDIR(st.st_mode))
        return fail(EISDIR);
    if (S_ISREG(st.st_mode) && st.st_size > 0) {
        MappingSize = static_cast<std::size_t>(st.st_size);
        void* m = ::mmap(nullptr, MappingSize, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (m != MAP_FAILED) {
            Mapping = m;
            ::madvise(m, MappingSize, MADV_SEQUENTIAL);
            View = std::string_view(static_cast<const char*>(m), MappingSize);
            ::close(fd);
            return true;
        }
    }
    // Pipes, terminals and files that cannot be mapped are read as they come.
    for (;;) {
        const std::size_t used = Buffer.size();
        Buffer.resize(used < 65536 ? 65536 : used * 2);
        const ssize_t n = ::read(fd, Buffer.data() + used, Buffer.size() - used);
        if (n < 0) {
            Buffer.resize(used);
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        Buffer.resize(used + static_cast<std::size_t>(n));
        if (n == 0)
            break;
    }
    ::close(fd);
    View = Buffer;
    return true;
}

} // namespace scrivlet
