// What a run over many files did: pages made, left alone and failed.
#pragma once

namespace scrivlet {

struct Tally {
    unsigned Converted = 0, Skipped = 0, Failed = 0;
};

} // namespace scrivlet
