// Character translation into a string; the scan itself lives with the one that reads files'
// bytes directly (TranslateFile.cpp).
#include "app/convert/TranslateBody.h"

#include <cstdint>
#include <string>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace scrivlet {

namespace {

// A large body is written into fresh memory; on Linux, huge pages save most of the cost of
// touching it for the first time.
void AdviseHugePages([[maybe_unused]] char* data, [[maybe_unused]] std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t huge = 2u << 20;
    if (size < 4 * huge)
        return;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + huge - 1) & ~(huge - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(huge - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

} // namespace

TranslatedBody TranslateBody(std::string_view text) {
    TranslatedBody result;
    // Prose grows by a few per cent, text full of references by half; one allocation in
    // practice.
    result.Body.reserve(text.size() + text.size() / 2 + 256);
    AdviseHugePages(result.Body.data(), result.Body.capacity());
    StringSink sink(result.Body);
    result.Count = TranslateBodyTo(text, sink);
    return result;
}

} // namespace scrivlet
