// Every signal the tool handles, in one place: a bus error on a mapped input that shrank, and
// the signals that would end the tool, which first remove its hidden temporary files.
#pragma once

#include <cstddef>
#include <string>

namespace scrivlet {

// Call first, before any thread starts. Ignores SIGXFSZ (a file-size limit is then a write
// error with a message), catches bus errors on registered mappings, and hands the signals that
// would end the tool to one waiting thread; signals ignored when the tool started stay ignored.
void InstallSignalHandling();

// From now on SIGINT and SIGTERM ask the tool to stop (StopRequested, and StopFd becomes
// readable) instead of ending it, so the page being written is finished; a second one ends it.
void StopGently();
bool StopRequested();
int StopFd();

// The hidden temporary files of pages being written: creating, renaming and removing one is
// one step for the waiting thread, which removes every file still registered before the
// signal ends the tool.
int CreateTemporary(std::string& pathTemplate);
bool RenameTemporary(const std::string& temp, const std::string& path);
void RemoveTemporary(const std::string& temp);

// A read-only mapping whose pages the bus-error handler replaces by zeros should its file
// shrink. Returns a slot, or -1 when every slot is taken or no handler was installed (read
// the file instead).
int WatchMapping(const void* begin, std::size_t size);
void ForgetMapping(int slot);
// True once a page of the slot's mapping was lost: it now reads as zeros.
bool MappingLost(int slot);

} // namespace scrivlet
