// A pool of threads taking jobs in order from one counter.
#include "cli/Batch.h"

#include "app/site/Messages.h"
#include "app/site/Signals.h"
#include "app/site/WorkRanges.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sched.h>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace scrivlet {

namespace {

// Counts the CPUs this process may run on, not those of the machine: a process bound to 2 of 16
// CPUs gets 2. When the affinity call fails, the library's count is used, which may be 0, hence
// the floor of 1.
unsigned Cores() {
#ifdef CPU_COUNT
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// "done/all" on the terminal every fifth of a second, once the run has taken a second.
class Progress {
public:
    // The thread keeps a reference to `done`, so the counter must outlive this object; `all` is
    // copied.
    Progress(const std::atomic<unsigned>& done, std::size_t all) {
        if (all < 2 || !::isatty(2))
            return;
        try {
            FShower = std::thread([this, &done, all] {
                std::unique_lock<std::mutex> held(FLock);
                // The predicate makes an end signalled before this wait count too, so a run
                // shorter than a second prints nothing.
                if (FEnded.wait_for(held, std::chrono::seconds(1), [this] { return FOver; }))
                    return;
                do
                    ShowProgress(std::to_string(done.load()) + "/" + std::to_string(all));
                while (!FEnded.wait_for(held, std::chrono::milliseconds(200),
                                        [this] { return FOver; }));
                ClearProgress();
            });
        } catch (const std::system_error&) {
            // No thread for it: the run goes on without a progress line.
        }
    }
    // FOver is set under the lock, so the thread cannot miss the change between testing it and
    // going to sleep. The join must come before the members the thread uses are destroyed.
    ~Progress() {
        if (!FShower.joinable())
            return;
        {
            const std::lock_guard<std::mutex> held(FLock);
            FOver = true;
        }
        FEnded.notify_one();
        FShower.join();
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

private:
    std::mutex FLock;
    std::condition_variable FEnded;
    bool FOver = false;
    std::thread FShower;
};

} // namespace

ExistingPage ExistingPageRule(const Options& options) {
    return options.NoClobber ? ExistingPage::Keep
           : options.Update  ? ExistingPage::KeepNewer
                             : ExistingPage::Replace;
}

// An explicit -j wins, but there are never more threads than inputs: 3 inputs with 8 wanted give
// 3, and no inputs give 1. `wanted` must be at least 1 for the clamp to be valid; ReadJobs refuses
// 0 and Cores never returns it.
unsigned JobsFor(const Options& options, std::size_t inputs) {
    const unsigned wanted = options.Jobs != 0                 ? options.Jobs
                            : options.Recursive || inputs > 1 ? Cores()
                                                              : 1;
    return static_cast<unsigned>(std::clamp<std::size_t>(inputs, 1, wanted));
}

Tally RunJobs(const std::vector<PageJob>& jobs, const Options& options, unsigned threads) {
    const ExistingPage existing = ExistingPageRule(options);
    // Atomic because `convert` runs on several threads at once.
    std::atomic<unsigned> converted{0}, kept{0}, failed{0}, done{0};
    const auto convert = [&](const PageJob& job) {
        if (!job.Refusal.empty()) {
            Report(DisplayName(job.Input), job.Refusal);
            ++failed;
            return;
        }
        const std::string* page = job.Page.empty() ? nullptr : &job.Page;
        switch (ConvertFile(job.Input, page, existing, options.Verbose, options.Page,
                            job.Named ? InputKind::Any : InputKind::RegularOnly)) {
        case Outcome::Converted:
            ++converted;
            break;
        case Outcome::Kept:
            ++kept;
            break;
        case Outcome::Failed:
            ++failed;
            break;
        }
    };
    {
        // Declared after `done`, and in its own block so that the progress thread has ended before
        // the tally is returned.
        const Progress progress(done, jobs.size());
        const unsigned ran = ForEachIndex(jobs.size(), threads, [&](std::size_t i) {
            // After a stop the remaining indices pass without being counted, so the tally can add
            // up to fewer than the jobs.
            if (StopRequested())
                return;
            convert(jobs[i]);
            // Refused and failed jobs count here too, so the progress line can reach the full
            // number.
            ++done;
        });
        if (ran < threads && options.Verbose)
            Say("the system refused " + std::to_string(threads - ran) + " of " +
                std::to_string(threads) + " threads: the conversions ran " + std::to_string(ran) +
                " at once");
    }
    return {converted, kept, failed};
}

} // namespace scrivlet
