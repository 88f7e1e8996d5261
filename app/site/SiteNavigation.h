// The block of links that ties a site's pages together: Back, the folder's index and Next, in
// the shape of the Back - Next snippet, between two marker lines so it can be found again.
#pragma once

#include <string>
#include <string_view>

namespace scrivlet {

inline constexpr std::string_view NavigationStart = "<!-- site navigation -->";
inline constexpr std::string_view NavigationEnd = "<!-- end of site navigation -->";

// Links as they go in href; an empty one is left out.
struct NavigationLinks {
    std::string Back, Index, Next;
    bool operator==(const NavigationLinks&) const = default;
};

// The whole block, each marker line ending in CR LF; Html5 uses <nav> for the old <center>.
std::string NavigationBlock(const NavigationLinks& links, bool html5);

enum class Placed {
    Replaced, // the block between the markers
    Inserted, // before the last </BODY>, of any case
    AtEnd,    // the page has neither
};

// Puts Block into Page; every other byte stays.
Placed PlaceNavigation(std::string& page, std::string_view block);

// A file name as a relative link: bytes outside the unreserved set and "/" as %XX.
std::string Href(std::string_view name);

} // namespace scrivlet
