// The bus-error handler for mapped inputs and the thread that waits for the ending signals.
#include "app/site/Signals.h"

#include "app/desktop/FileSizeSignal.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <set>
#include <shared_mutex>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#if !defined(MAP_ANONYMOUS) && defined(MAP_ANON)
#define MAP_ANONYMOUS MAP_ANON
#endif

namespace scrivlet {

namespace {

// One slot per input that may be mapped at once; more jobs than slots read their inputs.
constexpr int MappingSlots = 256;

struct MappingSlot {
    std::atomic<std::uintptr_t> Begin{0}, End{0};
    std::atomic<bool> Used{false}, Lost{false};
};
static_assert(std::atomic<std::uintptr_t>::is_always_lock_free, "read by a signal handler");
static_assert(std::atomic<bool>::is_always_lock_free, "read by a signal handler");

MappingSlot mappings[MappingSlots];
std::uintptr_t pageSize = 4096;
// Without the bus-error handler (a program other than the tool) a shrinking file would end the
// program: inputs are then read, never mapped.
std::atomic<bool> busErrorsCaught{false};

// A read of a mapped page past the end of a file that shrank: put zero pages in place of the
// rest of the mapping and go on; the conversion's result is thrown away afterwards. Any other
// bus error is a real fault and ends the tool as before.
void OnBusError(int, siginfo_t* info, void*) {
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (MappingSlot& slot : mappings) {
        const std::uintptr_t begin = slot.Begin.load(), end = slot.End.load();
        if (at < begin || at >= end)
            continue;
        const std::uintptr_t from = at & ~(pageSize - 1);
        if (::mmap(reinterpret_cast<void*>(from), end - from, PROT_READ,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            slot.Lost = true;
            return;
        }
    }
    std::signal(SIGBUS, SIG_DFL);
}

// Every signal whose default ends the process, but for those a fault raises in the thread
// that made it, and SIGPIPE, which stays a quiet end of a pipeline.
sigset_t EndingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int sig :
         {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU
#ifdef SIGPOLL
          ,
          SIGPOLL
#endif
#ifdef SIGPWR
          ,
          SIGPWR
#endif
#ifdef SIGSTKFLT
          ,
          SIGSTKFLT
#endif
         })
        sigaddset(&set, sig);
#ifdef SIGRTMIN
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        sigaddset(&set, sig);
#endif
    return set;
}

// Creating or putting a page in place holds this shared, so jobs never wait on each other's
// system calls; the ending signal takes it whole.
std::shared_mutex temporariesInUse;
std::mutex temporariesLock; // the set alone
std::set<std::string> temporaries;
std::atomic<bool> gentle{false}, stopRequested{false};
int stopPipe[2] = {-1, -1};

[[noreturn]] void EndBy(int sig) {
    // Held to the end, so no page is created or put in place after its files are gone.
    temporariesInUse.lock();
    temporariesLock.lock();
    for (const std::string& temp : temporaries)
        ::unlink(temp.c_str());
    // Ended by the same signal, so the caller sees why.
    std::signal(sig, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    ::raise(sig);
    ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    std::_Exit(128 + sig);
}

void WaitForSignals(sigset_t set) {
    for (;;) {
        int sig = 0;
        if (::sigwait(&set, &sig) != 0)
            continue;
        const bool asksToStop = sig == SIGINT || sig == SIGTERM;
        if (!asksToStop || !gentle || stopRequested.exchange(true))
            EndBy(sig);
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(stopPipe[1], &byte, 1);
    }
}

} // namespace

void InstallSignalHandling() {
    IgnoreFileSizeSignal();

    pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction bus {};
    bus.sa_sigaction = OnBusError;
    bus.sa_flags = SA_SIGINFO;
    sigemptyset(&bus.sa_mask);
    busErrorsCaught = ::sigaction(SIGBUS, &bus, nullptr) == 0;

    sigset_t set = EndingSignals();
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction old {};
        if (sigismember(&set, sig) == 1 && ::sigaction(sig, nullptr, &old) == 0 &&
            old.sa_handler == SIG_IGN)
            sigdelset(&set, sig);
    }
    // Above the standard streams, which may be closed and must then stay so.
    int ends[2] = {-1, -1};
    if (::pipe(ends) == 0) {
        for (int i = 0; i < 2; ++i) {
            stopPipe[i] = ::fcntl(ends[i], F_DUPFD_CLOEXEC, 3);
            ::close(ends[i]);
        }
    }
    // Blocked here, every later thread inherits the mask and only the waiting thread sees them.
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    try {
        std::thread(WaitForSignals, set).detach();
    } catch (const std::system_error&) {
        // No thread to take them: the signals end the tool as they would by default.
        ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    }
}

void StopGently() {
    gentle = true;
}

bool StopRequested() {
    return stopRequested;
}

int StopFd() {
    return stopPipe[0];
}

int CreateTemporary(std::string& pathTemplate) {
    const std::shared_lock<std::shared_mutex> inUse(temporariesInUse);
    const int fd = ::mkstemp(pathTemplate.data());
    if (fd >= 0) {
        const std::lock_guard<std::mutex> held(temporariesLock);
        temporaries.insert(pathTemplate);
    }
    return fd;
}

bool RenameTemporary(const std::string& temp, const std::string& path) {
    const std::shared_lock<std::shared_mutex> inUse(temporariesInUse);
    if (::rename(temp.c_str(), path.c_str()) != 0)
        return false;
    const std::lock_guard<std::mutex> held(temporariesLock);
    temporaries.erase(temp);
    return true;
}

void RemoveTemporary(const std::string& temp) {
    const std::shared_lock<std::shared_mutex> inUse(temporariesInUse);
    ::unlink(temp.c_str());
    const std::lock_guard<std::mutex> held(temporariesLock);
    temporaries.erase(temp);
}

int WatchMapping(const void* begin, std::size_t size) {
    if (!busErrorsCaught)
        return -1;
    for (int i = 0; i < MappingSlots; ++i) {
        MappingSlot& slot = mappings[i];
        if (slot.Used.exchange(true))
            continue;
        slot.Lost = false;
        const auto at = reinterpret_cast<std::uintptr_t>(begin);
        slot.Begin = at;
        slot.End = at + size;
        return i;
    }
    return -1;
}

void ForgetMapping(int slot) {
    if (slot < 0)
        return;
    mappings[slot].Begin = 0;
    mappings[slot].End = 0;
    mappings[slot].Used = false;
}

bool MappingLost(int slot) {
    return slot >= 0 && mappings[slot].Lost.load(std::memory_order_relaxed);
}

} // namespace scrivlet
