// Ignoring SIGXFSZ where the platform has it.
#include "app/desktop/FileSizeSignal.h"

#include <csignal>

namespace scrivlet {

void IgnoreFileSizeSignal() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

} // namespace scrivlet
