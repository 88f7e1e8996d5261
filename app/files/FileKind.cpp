// File kinds by extension.
#include "app/files/FileKind.h"

#include <string>

namespace scrivlet {

// Cuts the extension out of the name, lowers its ASCII letters and compares it with fixed lists. A
// name with no dot, or with its last dot in a folder as in "a.b/readme", is Other.
FileKind KindOfFileName(std::string_view name) {
    const auto separator = name.find_last_of('/');
    const auto dot = name.find_last_of('.');
    if (dot == std::string_view::npos || (separator != std::string_view::npos && dot < separator))
        return FileKind::Other;
    std::string ext(name.substr(dot));
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    if (ext == ".txt" || ext == ".asc" || ext == ".ini" || ext == ".log")
        return FileKind::Text;
    if (ext == ".htm" || ext == ".html" || ext == ".shtml")
        return FileKind::Page;
    return FileKind::Other;
}

} // namespace scrivlet
