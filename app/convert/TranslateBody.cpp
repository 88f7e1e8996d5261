// Character translation into a string; the scan itself lives with the one that reads files'
// bytes directly (TranslateFile.cpp).
#include "app/convert/TranslateBody.h"

#include "text/HugePages.h"

#include <string>

namespace scrivlet {

TranslatedBody TranslateBody(std::string_view text) {
    TranslatedBody result;
    // Prose grows by a few per cent, text full of references by half; one allocation in
    // practice, written into fresh memory.
    result.Body.reserve(text.size() + text.size() / 2 + 256);
    AdviseHugePages(result.Body.data(), result.Body.capacity());
    StringSink sink(result.Body);
    result.Count = TranslateBodyTo(text, sink);
    return result;
}

} // namespace scrivlet
