// Whole files in and out for tests that run the real tool on files they make.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace scrivlet {

inline std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Makes the folders on the way.
inline void Put(const std::filesystem::path& p, const std::string& data) {
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << data;
}

} // namespace scrivlet
