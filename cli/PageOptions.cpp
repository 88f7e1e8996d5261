// What --encoding and --ascii-safe do to one input.
#include "cli/PageOptions.h"

#include "app/convert/AsciiSafeSink.h"
#include "app/convert/MakePage.h"
#include "app/files/EncodingHint.h"
#include "app/files/NamedEncoding.h"

namespace scrivlet {

// Applies the encoding and ASCII options around the shared decoder and page writer. Decoding hands
// back only the error text, while the UTF-8 goes into the caller's storage, so views of it depend
// on that string staying alive.
std::string DecodeNamedInput(const PageOptions& options, std::string_view bytes,
                             std::string& storage) {
    NamedDecoding decoded = DecodeNamedEncoding(bytes, options.Encoding);
    storage = std::move(decoded.Utf8);
    return decoded.Error;
}

std::string EncodingHintLine(std::string_view bytes) {
    const EncodingHint hint = HintForWindows1252(bytes);
    // No encoding suggested means no line to print.
    if (hint.Encoding.empty())
        return {};
    return "read as Windows-1252, but " + hint.Reason + "; try --encoding " + hint.Encoding;
}

bool WritePage(const PageOptions& options, std::string_view text, TextEncoding encoding,
               ByteSink& sink) {
    if (!options.AsciiSafe)
        return WriteWebPageFromFile(text, encoding, sink);
    // The wrapper stands between page writer and sink for this one call.
    AsciiSafeSink ascii(sink);
    return WriteWebPageFromFile(text, encoding, ascii);
}

} // namespace scrivlet
