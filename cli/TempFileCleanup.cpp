// Signal handlers that remove a half-written temporary file, then let the signal end the tool.
#include "cli/TempFileCleanup.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace scrivlet {

namespace {

constexpr int Stopping[] = {SIGINT, SIGTERM, SIGHUP};

// Read by the handler: only plain storage and a flag, never a std::string.
char TempPath[8192];
volatile std::sig_atomic_t TempLive = 0;

void OnStop(int sig) {
    if (TempLive)
        ::unlink(TempPath);
    // Ended by the same signal, so the caller sees why.
    std::signal(sig, SIG_DFL);
    ::raise(sig);
}

sigset_t StoppingSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : Stopping)
        sigaddset(&set, sig);
    return set;
}

} // namespace

void InstallSignalHandling() {
    std::signal(SIGXFSZ, SIG_IGN);
    for (const int sig : Stopping) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = OnStop;
        sigemptyset(&action.sa_mask);
        ::sigaction(sig, &action, nullptr);
    }
}

SignalsHeld::SignalsHeld() {
    const sigset_t set = StoppingSet();
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
}

SignalsHeld::~SignalsHeld() {
    const sigset_t set = StoppingSet();
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void RemoveOnSignal(const std::string& path) {
    if (path.size() >= sizeof TempPath)
        return; // so long a name is rare; such a file is then left as before
    std::memcpy(TempPath, path.c_str(), path.size() + 1);
    TempLive = 1;
}

void KeepOnSignal() {
    TempLive = 0;
}

} // namespace scrivlet
