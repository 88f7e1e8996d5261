// The page the tool makes of a file's bytes, made in this process to compare with its output.
#pragma once

#include "app/convert/MakePage.h"
#include "app/files/PaneTextOfFile.h"

#include <string>

namespace scrivlet {

inline std::string PageOf(const std::string& bytes) {
    return WebPageFor(FileBytesToPaneText(bytes));
}

} // namespace scrivlet
