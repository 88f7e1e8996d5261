// The maker's web address, shown by the link label and written into every page.
#pragma once

#include <string_view>

namespace scrivlet {

// A host name without a scheme.
inline constexpr std::string_view MakerHost = "www.ozmertavik.example";

} // namespace scrivlet
