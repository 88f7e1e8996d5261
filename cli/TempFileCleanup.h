// The temporary file of a page being written is removed when the tool is stopped by SIGINT,
// SIGTERM or SIGHUP, so an interrupted run leaves nothing behind.
#pragma once

#include <string>

namespace scrivlet {

// Installs the handlers (signals ignored when the tool started stay ignored) and ignores
// SIGXFSZ, so a file-size limit is a write error with a message rather than a kill.
void InstallSignalHandling();

// Blocks the three signals while it lives, so registering a temporary file and creating,
// renaming or removing it happen as one step for a handler.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
};

// Call with the signals held. One file at a time.
void RemoveOnSignal(const std::string& path);
void KeepOnSignal();

} // namespace scrivlet
