// Generated prose for the converter benchmarks: sentences with many "." and "@", accented
// letters, footnote digits, some tags and references, CR LF lines.
#pragma once

#include <cstddef>
#include <string>

namespace scrivlet::bench {

std::string MakeProseCorpus(std::size_t bytes);

} // namespace scrivlet::bench
