// File writes that replace the target at once, so an existing file is never left truncated.
#pragma once

#include "app/convert/ByteSink.h"

#include <string>

namespace scrivlet {

// Writes to a descriptor; remembers the first failure.
class DescriptorSink : public ByteSink {
public:
    explicit DescriptorSink(int fd) : Fd(fd) {}
    void Write(const char* data, std::size_t size) override;
    bool Failed() const { return ErrorNumber != 0; }
    int Error() const { return ErrorNumber; }

protected:
    int Fd;
    int ErrorNumber = 0;
};

// Collects the new content in a file beside Path; Commit renames it over Path.
class AtomicFileSink : public DescriptorSink {
public:
    explicit AtomicFileSink(std::string path);
    ~AtomicFileSink() override; // removes the temporary file unless committed

    bool Opened() const { return Fd >= 0; }
    // False with the system's reason when anything failed; Path is then as it was.
    bool Commit(std::string& Error);

private:
    std::string Path, Temp;
    bool Created = false;
    bool Committed = false;
};

} // namespace scrivlet
