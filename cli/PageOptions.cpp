// The options' parsing and their effect on one input.
#include "cli/PageOptions.h"

#include "app/convert/AsciiSafeSink.h"
#include "app/convert/MakePage.h"
#include "app/files/EncodingHint.h"
#include "app/files/NamedEncoding.h"

namespace scrivlet {

bool TakePageOption(int argc, char** argv, int& i, PageOptions& options, std::string& error) {
    const std::string_view arg = argv[i];
    if (arg == "--ascii-safe") {
        options.AsciiSafe = true;
        return true;
    }
    if (arg != "--encoding")
        return false;
    if (i + 1 >= argc) {
        error = "--encoding needs a value";
        return true;
    }
    options.Encoding = argv[++i];
    if (!EncodingKnown(options.Encoding))
        error = "unknown encoding " + options.Encoding + " (iconv --list names them)";
    return true;
}

std::string DecodeNamedInput(const PageOptions& options, std::string_view bytes,
                             std::string& storage) {
    NamedDecoding decoded = DecodeNamedEncoding(bytes, options.Encoding);
    storage = std::move(decoded.Utf8);
    return decoded.Error;
}

std::string EncodingHintLine(std::string_view bytes) {
    const EncodingHint hint = HintForWindows1252(bytes);
    if (hint.Encoding.empty())
        return {};
    return "read as Windows-1252, but " + hint.Reason + "; try --encoding " + hint.Encoding;
}

bool WritePage(const PageOptions& options, std::string_view text, TextEncoding encoding,
               ByteSink& sink) {
    if (!options.AsciiSafe)
        return WriteWebPageFromFile(text, encoding, sink);
    AsciiSafeSink ascii(sink);
    return WriteWebPageFromFile(text, encoding, ascii);
}

} // namespace scrivlet
