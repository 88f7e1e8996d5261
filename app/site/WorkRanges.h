// Handing out the indices of a list to a few threads so that they work far apart in it.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace scrivlet {

// Each thread starts on a stretch of its own and goes through it in order; a thread with
// nothing left takes the back half of the longest stretch still open. In a tree the jobs of
// one folder lie together, so the threads create their files in different folders and do not
// queue on the same folder's lock in the kernel.
class WorkRanges {
public:
    WorkRanges(std::size_t count, unsigned threads);
    // The next indices for Thread, [From, To); false when none is left.
    bool Take(unsigned thread, std::size_t& from, std::size_t& to);

private:
    std::mutex FLock;
    std::vector<std::pair<std::size_t, std::size_t>> FRanges;
};

// Runs Work(I) for every I below Count on Threads threads (this one among them), each index
// once. Should the system refuse a thread, those started take its share; returns how many ran.
unsigned ForEachIndex(std::size_t count, unsigned threads,
                      const std::function<void(std::size_t)>& work);

} // namespace scrivlet
