// Which pane a dropped or named file goes into, by its extension.
#pragma once

#include <string_view>

namespace scrivlet {

enum class FileKind { Text, Page, Other };

// The extension runs from the last "." that follows the last path separator; letters A to Z
// compare as a to z. ".txt", ".asc", ".ini", ".log" are text; ".htm", ".html", ".shtml" pages.
FileKind KindOfFileName(std::string_view name);

} // namespace scrivlet
