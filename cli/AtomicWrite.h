// File writes that replace the target at once, so an existing file is never left truncated.
#pragma once

#include "app/convert/ByteSink.h"

#include <string>

namespace scrivlet {

// Writes to a descriptor; remembers the first failure.
class DescriptorSink : public ByteSink {
public:
    explicit DescriptorSink(int fd) : fd(fd) {}
    void Write(const char* data, std::size_t size) override;
    bool Failed() const { return errorNumber != 0; }
    int Error() const { return errorNumber; }

protected:
    int fd;
    int errorNumber = 0;
};

// Collects the new content in a file beside Path; Commit renames it over Path. Path must not be
// a symbolic link (the link would be replaced): give the file it points to.
class AtomicFileSink : public DescriptorSink {
public:
    explicit AtomicFileSink(std::string path);
    ~AtomicFileSink() override; // removes the temporary file unless committed

    bool Opened() const { return fd >= 0; }
    // Gathers small pieces, so a small page is one write.
    void Write(const char* data, std::size_t size) override;
    // False with the reason in Error (the text after "OUT: ", naming the folder when the
    // folder is the cause); Path is then as it was.
    bool Commit(std::string& error);

private:
    std::string path, folder, temp;
    bool created = false;
    bool committed = false;
    bool replacing = false;
    std::string pending;
    // Set when the failure lies with the folder rather than with the file's content.
    const char* folderStep = nullptr;
};

} // namespace scrivlet
