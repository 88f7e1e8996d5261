// When the recovery copy of a modified page is written: soon after the typing pauses, never
// long after the first change that is not yet on disk (a write that takes a while starts that
// much earlier), and never twice within a second.
#pragma once

#include <algorithm>
#include <chrono>

namespace scrivlet {

class RecoverySchedule {
public:
    using Clock = std::chrono::steady_clock;
    using Ms = std::chrono::milliseconds;

    static constexpr Ms Quiet{1000};   // after the last change
    static constexpr Ms Longest{5000}; // after the first change not yet written
    static constexpr Ms MinGap{1000};  // between two writes

    // A change at `now`; returns how long from now the write is due.
    Ms Changed(Clock::time_point now) {
        if (!FUnwritten) {
            FUnwritten = true;
            FFirstUnwritten = now;
        }
        Clock::time_point due = std::min(now + Quiet, FFirstUnwritten + Longest - FLead);
        if (FWritten)
            due = std::max(due, FLastWrite + MinGap);
        return std::max(Ms(0), std::chrono::duration_cast<Ms>(due - now));
    }

    // A write starts at `now` with every change so far.
    void Writing(Clock::time_point now) {
        FUnwritten = false;
        FWritten = true;
        FLastWrite = now;
    }

    // How long a write takes from its start until it is on disk.
    void Took(Ms duration) { FLead = std::clamp(duration, Ms(0), Longest - Quiet); }

    // How long from now a write may start again.
    Ms UntilAllowed(Clock::time_point now) const {
        if (!FWritten)
            return Ms(0);
        return std::max(Ms(0), std::chrono::duration_cast<Ms>(FLastWrite + MinGap - now));
    }

private:
    bool FUnwritten = false;
    bool FWritten = false;
    Clock::time_point FFirstUnwritten{};
    Clock::time_point FLastWrite{};
    Ms FLead{0};
};

} // namespace scrivlet
