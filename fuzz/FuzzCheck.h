// A property a fuzz target checks: when it fails, stop, so the fuzzer keeps the input.
#pragma once

#include <cstdlib>

namespace scrivlet::fuzz {

inline void Check(bool ok) {
    if (!ok)
        std::abort();
}

} // namespace scrivlet::fuzz
