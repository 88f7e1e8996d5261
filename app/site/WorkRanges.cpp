// Stretches of a list shared out to threads, taken a few indices at a time.
#include "app/site/WorkRanges.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace scrivlet {

namespace {

// Small enough that the threads end together, large enough that the lock is rarely taken.
constexpr std::size_t Step = 8;

} // namespace

WorkRanges::WorkRanges(std::size_t count, unsigned threads) {
    const std::size_t parts = std::max(1u, threads);
    for (std::size_t t = 0; t < parts; ++t)
        FRanges.emplace_back(count * t / parts, count * (t + 1) / parts);
}

bool WorkRanges::Take(unsigned thread, std::size_t& from, std::size_t& to) {
    const std::lock_guard<std::mutex> held(FLock);
    auto& own = FRanges[thread];
    if (own.first == own.second) {
        auto& longest =
            *std::max_element(FRanges.begin(), FRanges.end(), [](const auto& a, const auto& b) {
                return a.second - a.first < b.second - b.first;
            });
        if (longest.first == longest.second)
            return false;
        const std::size_t middle = longest.first + (longest.second - longest.first) / 2;
        own = {middle, longest.second};
        longest.second = middle;
    }
    from = own.first;
    to = std::min(own.second, from + Step);
    own.first = to;
    return true;
}

unsigned ForEachIndex(std::size_t count, unsigned threads,
                      const std::function<void(std::size_t)>& work) {
    threads = static_cast<unsigned>(std::clamp<std::size_t>(count, 1, std::max(1u, threads)));
    WorkRanges ranges(count, threads);
    const auto run = [&](unsigned thread) {
        std::size_t from = 0, to = 0;
        while (ranges.Take(thread, from, to))
            for (std::size_t i = from; i < to; ++i)
                work(i);
    };
    std::vector<std::thread> pool;
    try {
        for (unsigned t = 1; t < threads; ++t)
            pool.emplace_back(run, t);
    } catch (const std::system_error&) {
        // A process or memory limit: the stretches of threads never started are taken over.
    }
    run(0);
    for (std::thread& t : pool)
        t.join();
    return static_cast<unsigned>(pool.size()) + 1;
}

} // namespace scrivlet
