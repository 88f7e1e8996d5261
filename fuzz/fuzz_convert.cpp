// Fuzzes the converter: any bytes go through the load rule, and the streamed page must equal
// the page made in memory, with the count of characters read in its trailer; its ASCII-safe
// form is pure ASCII. The same bytes as UTF-16 decode to valid UTF-8 or to a fault, and the
// encoding hint takes them without harm.
#include "FuzzCheck.h"
#include "app/convert/AsciiSafeSink.h"
#include "app/convert/MakePage.h"
#include "app/convert/TranslateBody.h"
#include "app/files/EncodingHint.h"
#include "app/files/PaneTextOfFile.h"
#include "tests/support/SlicingSink.h"
#include "text/ByteSearch.h"
#include "text/Utf16.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace scrivlet;

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = FileBytesToPaneText(bytes);
    HintForWindows1252(bytes);
    std::string utf8;
    if (DecodeUtf16ToUtf8(bytes, size % 3 == 0, utf8).Fault == Utf16Fault::None)
        Check(bytes::ValidUtf8(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size()) &&
              utf8.find('\0') == std::string::npos);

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

    std::string safe;
    SlicingSink safePieces(safe, 1 + (size % 5));
    AsciiSafeSink ascii(safePieces);
    WriteWebPage(text, ascii);
    for (const char c : safe)
        Check(static_cast<unsigned char>(c) < 128);
    return 0;
}
