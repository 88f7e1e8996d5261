// What a page named by -o or --out-dir is written onto, and how.
#pragma once

#include <string>

namespace scrivlet {

struct OutputTarget {
    enum class Way {
        // A regular file, or none yet: written aside, then renamed over Path.
        Replace,
        // A FIFO or a device: opened and written as it is, never replaced.
        Through,
        // The file standard output or standard error already stands on: written to Fd.
        Descriptor,
    };
    Way How = Way::Replace;
    // For Replace and Through: the file itself, with symbolic links followed, so a link stays
    // and the file it points to gets the page.
    std::string Path;
    int Fd = -1;
};

// False with the reason in Error (the text after "OUT: ").
bool FindOutputTarget(const std::string& out, OutputTarget& target, std::string& error);

} // namespace scrivlet
