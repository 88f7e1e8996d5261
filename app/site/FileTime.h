// Which of two modification times is the earlier, to the nanosecond.
#pragma once

#include <sys/stat.h>

namespace scrivlet {

inline bool Older(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

} // namespace scrivlet
