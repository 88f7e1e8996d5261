// Fuzzes the converter: any bytes go through the load rule, and the streamed page must equal
// the page made in memory, with the count of characters read in its trailer.
#include "app/convert/MakePage.h"
#include "app/convert/TranslateBody.h"
#include "app/files/PaneTextOfFile.h"
#include "tests/support/SlicingSink.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace scrivlet;

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = FileBytesToPaneText(bytes);

    const TranslatedBody body = TranslateBody(text);
    Check(body.Count == text.size());
    if (text.empty())
        return 0;

    const std::string page = WebPageFor(text);
    Check(page.find(Trailer(text.size())) != std::string::npos);
    std::string streamed;
    SlicingSink sink(streamed, 1 + (size % 7));
    WriteWebPage(text, sink);
    Check(streamed == page);
    return 0;
}
