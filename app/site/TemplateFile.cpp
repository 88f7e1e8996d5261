/*
 * Loads a page template from disk and hands it out as a shared, read-only object. The whole file
 * is read into memory under a size limit, and only then parsed. Whichever step fails leaves its
 * reason in the caller's string, and the result is null.
 */
#include "app/site/TemplateFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scrivlet {

namespace {

// A template is a page: anything past 16 MiB is not one.
bool ReadSmallFile(const std::string& name, bool regularOnly, std::string& text, std::string& why) {
    // O_NONBLOCK lets the open of a FIFO return at once, so that the type check below can refuse
    // it.
    const int fd =
        ::open(name.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0));
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (regularOnly && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        why = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file";
        return false;
    }
    char buffer[65536];
    ssize_t got = 0;
    // The size is tested before each read, so the text can pass the limit by at most one buffer.
    while (text.size() <= (16u << 20) && (got = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    // Saved at once, since close may change errno.
    const int readError = errno;
    ::close(fd);
    if (got < 0)
        why = std::strerror(readError);
    else if (text.size() > (16u << 20))
        why = "larger than 16 MiB, not a page template";
    // Success is read off the reason, so it must be empty on entry.
    return why.empty();
}

} // namespace

std::shared_ptr<const PageTemplate> ReadTemplateFile(const std::string& name, bool regularOnly,
                                                     std::string& why) {
    std::string text;
    if (!ReadSmallFile(name, regularOnly, text, why))
        return nullptr;
    auto parsed = std::make_shared<PageTemplate>();
    if (!ParsePageTemplate(text, *parsed, why))
        return nullptr;
    return parsed;
}

} // namespace scrivlet
