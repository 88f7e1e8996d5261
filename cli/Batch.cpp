// A pool of threads taking jobs in order from one counter.
#include "cli/Batch.h"

#include "cli/Messages.h"
#include "cli/Signals.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sched.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace scrivlet {

namespace {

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
    Progress(const std::atomic<unsigned>& done, std::size_t all) {
        if (all < 2 || !::isatty(2))
            return;
        shower = std::thread([this, &done, all] {
            std::unique_lock<std::mutex> held(lock);
            if (ended.wait_for(held, std::chrono::seconds(1), [this] { return over; }))
                return;
            do
                ShowProgress(std::to_string(done.load()) + "/" + std::to_string(all));
            while (!ended.wait_for(held, std::chrono::milliseconds(200), [this] { return over; }));
            ClearProgress();
        });
    }
    ~Progress() {
        if (!shower.joinable())
            return;
        {
            const std::lock_guard<std::mutex> held(lock);
            over = true;
        }
        ended.notify_one();
        shower.join();
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

private:
    std::mutex lock;
    std::condition_variable ended;
    bool over = false;
    std::thread shower;
};

} // namespace

ExistingPage ExistingPageRule(const Options& options) {
    return options.noClobber ? ExistingPage::Keep
           : options.update  ? ExistingPage::KeepNewer
                             : ExistingPage::Replace;
}

unsigned JobsFor(const Options& options, std::size_t inputs) {
    const unsigned wanted = options.jobs != 0                 ? options.jobs
                            : options.recursive || inputs > 1 ? Cores()
                                                              : 1;
    return static_cast<unsigned>(std::clamp<std::size_t>(inputs, 1, wanted));
}

Tally RunJobs(const std::vector<PageJob>& jobs, const Options& options, unsigned threads) {
    const ExistingPage existing = ExistingPageRule(options);
    std::atomic<std::size_t> next{0};
    std::atomic<unsigned> converted{0}, kept{0}, failed{0}, done{0};
    const auto work = [&] {
        while (!StopRequested()) {
            const std::size_t i = next++;
            if (i >= jobs.size())
                return;
            const PageJob& job = jobs[i];
            if (!job.refusal.empty()) {
                Report(DisplayName(job.input), job.refusal);
                ++failed;
                ++done;
                continue;
            }
            const std::string* page = job.page.empty() ? nullptr : &job.page;
            switch (ConvertFile(job.input, page, existing, options.verbose, options.page)) {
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
            ++done;
        }
    };
    {
        const Progress progress(done, jobs.size());
        std::vector<std::thread> pool;
        for (unsigned t = 1; t < threads; ++t)
            pool.emplace_back(work);
        work();
        for (std::thread& t : pool)
            t.join();
    }
    return {converted, kept, failed};
}

} // namespace scrivlet
