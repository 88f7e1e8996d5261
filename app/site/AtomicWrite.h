// File writes that replace the target at once, so an existing file is never left truncated.
#pragma once

#include "app/convert/ByteSink.h"

#include <string>

namespace scrivlet {

// Writes to a descriptor; remembers the first failure.
class DescriptorSink : public ByteSink {
public:
    explicit DescriptorSink(int fd) : FFd(fd) {}
    void Write(const char* data, std::size_t size) override;
    bool Failed() const { return FErrorNumber != 0; }
    int Error() const { return FErrorNumber; }

protected:
    int FFd;
    int FErrorNumber = 0;
};

// Collects the new content in a file beside Path; Commit renames it over Path. Path must not be
// a symbolic link (the link would be replaced): give the file it points to.
class AtomicFileSink : public DescriptorSink {
public:
    explicit AtomicFileSink(std::string path);
    ~AtomicFileSink() override; // removes the temporary file unless committed

    bool Opened() const { return FFd >= 0; }
    // Gathers small pieces, so a small page is one write.
    void Write(const char* data, std::size_t size) override;
    // False with the reason in Error (the text after "OUT: ", naming the folder when the
    // folder is the cause); Path is then as it was.
    bool Commit(std::string& error);

private:
    std::string FPath, FFolder, FTemp;
    bool FCreated = false;
    bool FCommitted = false;
    bool FReplacing = false;
    std::string FPending;
    // Set when the failure lies with the folder rather than with the file's content.
    const char* FFolderStep = nullptr;
};

} // namespace scrivlet
