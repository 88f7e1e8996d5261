// Which files of a folder are texts to convert.
#include "app/site/Options.h"

#include "app/files/FileKind.h"

#include <algorithm>

namespace scrivlet {

bool IsTextName(const Options& options, std::string_view name) {
    if (options.TextExtensions.empty())
        return KindOfFileName(name) == FileKind::Text;
    const auto slash = name.find_last_of('/');
    const auto dot = name.find_last_of('.');
    // A dot before the last slash belongs to a folder: "v1.2/readme" has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return false;
    const std::string_view extension = name.substr(dot + 1);
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return std::any_of(options.TextExtensions.begin(), options.TextExtensions.end(),
                       [&](const std::string& wanted) {
                           // With both ends given, lengths must match too, so "tx" does not match
                           // "txt". The extension starts after the dot, so a wanted one must be
                           // listed without it.
                           return std::equal(wanted.begin(), wanted.end(), extension.begin(),
                                             extension.end(),
                                             [&](char a, char b) { return lower(a) == lower(b); });
                       });
}

} // namespace scrivlet
