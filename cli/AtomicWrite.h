// Writing a whole file by replacing it at once, so an existing file is never left truncated.
#pragma once

#include <string>
#include <string_view>

namespace scrivlet {

// Writes Data to a new file beside Path and renames it over Path. On failure returns false,
// leaves Path as it was and puts the system's reason in Error.
bool WriteFileAtomically(const std::string& Path, std::string_view Data, std::string& Error);

// Reads a whole file; on failure returns false with the system's reason in Error.
bool ReadWholeFile(const std::string& Path, std::string& Data, std::string& Error);

} // namespace scrivlet
