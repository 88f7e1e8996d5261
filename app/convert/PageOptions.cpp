// What --encoding, --ascii-safe and --template do to one input.
#include "app/convert/PageOptions.h"

#include "app/convert/AsciiSafeSink.h"
#include "app/convert/Html5Page.h"
#include "app/convert/MakePage.h"

namespace scrivlet {

std::string EncodingHintLine(const EncodingHint& hint) {
    if (hint.Encoding.empty())
        return {};
    return "read as Windows-1252, but " + hint.Reason + "; try --encoding " + hint.Encoding;
}

bool WritePage(const PageOptions& options, std::string_view text, TextEncoding encoding,
               ByteSink& sink) {
    // The order settles conflicts: with both Template and Html5 set, the template wins and Lang
    // has no effect. These two writers take AsciiSafe as an argument; the classic page gets it
    // from a wrapped sink.
    if (options.Template)
        return WriteTemplatePageFromFile(*options.Template, text, encoding, options.AsciiSafe,
                                         options.Navigation, sink);
    if (options.Html5)
        return WriteHtml5PageFromFile(text, encoding, options.Lang, options.AsciiSafe, sink);
    if (!options.AsciiSafe)
        return WriteWebPageFromFile(text, encoding, sink);
    // Sits between the page writer and the sink, so the frame passes through it as well as the
    // body.
    AsciiSafeSink ascii(sink);
    return WriteWebPageFromFile(text, encoding, ascii);
}

} // namespace scrivlet
