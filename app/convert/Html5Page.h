// The page in today's form: doctype, language, UTF-8, a viewport for phones and a small
// stylesheet, with the converter's own body inside headings and paragraphs.
#pragma once

#include "app/convert/AsciiSafeSink.h"
#include "app/convert/ByteSink.h"
#include "app/convert/Utf8Sink.h"
#include "app/files/TextEncoding.h"

#include <string>
#include <string_view>

namespace scrivlet {

// True when Lang can stand in lang="...": letters, digits and hyphens, such as en or pt-BR.
bool IsLanguageTag(std::string_view lang);

// What a page of today's form does with the code page's bytes beyond ASCII on the way out:
// UTF-8, or "&#N;" when the page is to be pure ASCII (which is UTF-8 too).
class Html5Output : public ByteSink {
public:
    Html5Output(ByteSink& next, bool asciiSafe)
        : FUtf8(next), FAscii(next), FAsciiSafe(asciiSafe) {}
    void Write(const char* data, std::size_t size) override {
        if (FAsciiSafe)
            FAscii.Write(data, size);
        else
            FUtf8.Write(data, size);
    }

private:
    Utf8Sink FUtf8;
    AsciiSafeSink FAscii;
    bool FAsciiSafe;
};

// Pane bytes as text in HTML: "<", ">" and a lone "&" as references; the "&#N;" the pane
// holds for characters beyond the code page stay.
std::string PlainText(std::string_view line);

// Everything up to and including "<body>" and its line break, for a page titled by TitleLine
// (pane bytes: Windows-1252 with "&#N;" beyond it); in the code page, for a Utf8Sink to write.
std::string Html5Head(std::string_view titleLine, std::string_view lang);

// What closes the page after its body.
inline constexpr std::string_view Html5Tail = "</body>\r\n</html>\r\n";

// The line that titles the page: the first, or the maker's line when that is empty.
std::string TitleLineOf(std::string_view bytes, TextEncoding encoding);

// The body alone: the first line as <h1> (Title when that line is empty), each other line
// that holds text as <p>, in the code page, for an Html5Output to write.
void WriteHtml5Body(std::string_view bytes, TextEncoding encoding, std::string_view title,
                    ByteSink& sink);

// The page for the pane text a file's bytes stand for, UTF-8 from start to end; false, with
// nothing written, when that text is empty. Lang must pass IsLanguageTag.
bool WriteHtml5PageFromFile(std::string_view bytes, TextEncoding encoding, std::string_view lang,
                            bool asciiSafe, ByteSink& sink);

} // namespace scrivlet
