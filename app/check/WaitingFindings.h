// Findings held back until none can come before them, in the order they came. Past a few
// megabytes they wait in a temporary file, so a page full of findings behind an open tag does
// not hold them all in memory.
#pragma once

#include "app/check/PageCheck.h"

#include <cstddef>
#include <cstdio>
#include <deque>

namespace scrivlet {

class WaitingFindings {
public:
    // How much waits in memory before it goes to the file.
    explicit WaitingFindings(std::size_t memoryLimit = std::size_t(8) << 20)
        : FLimit(memoryLimit) {}
    WaitingFindings(const WaitingFindings&) = delete;
    WaitingFindings& operator=(const WaitingFindings&) = delete;
    ~WaitingFindings();

    bool Empty() const { return FFromFile.empty() && FInFile == 0 && FHeld.empty(); }
    void Push(Finding finding);
    // The oldest; only when not Empty().
    const Finding& Front();
    void Pop();

private:
    void Spill();
    void ReadBack();

    std::size_t FLimit;
    std::deque<Finding> FHeld;
    std::size_t FHeldBytes = 0;
    std::FILE* FFile = nullptr;
    long FRead = 0, FWrite = 0;
    std::size_t FInFile = 0;
    std::deque<Finding> FFromFile; // read back, older than the rest of the file
};

} // namespace scrivlet
