// The body comes from the same translation as the default page; only its line breaks are
// reshaped. Every source line break comes out as CR LF, "<P>", CR LF, so a translated line
// that is "<P>" alone is a break and any other is a line of text.
#include "app/convert/Html5Page.h"

#include "app/convert/MakePage.h"
#include "app/convert/TranslateFile.h"

#include <string>

namespace scrivlet {

namespace {

// Pure ASCII, so it comes out the same from either branch of Html5Output.
constexpr std::string_view StyleSheet =
    "<style>\r\n"
    ":root { color-scheme: light dark; }\r\n"
    "body { max-width: 38em; margin: 0 auto; padding: 1em; line-height: 1.5;\r\n"
    "       font-family: system-ui, sans-serif; color: #222; background: #fff; }\r\n"
    "h1 { text-align: center; font-size: 1.5em; }\r\n"
    "nav { text-align: center; font-weight: bold; margin: 2em 0 1em; }\r\n"
    "@media (prefers-color-scheme: dark) {\r\n"
    "  body { color: #ddd; background: #1b1b1b; }\r\n"
    "  a { color: #8ab4f8; }\r\n"
    "}\r\n"
    "</style>\r\n";

} // namespace

// "a & b" becomes "a &amp; b", while "&#8364;" stays whole because "#" follows its "&". Quotes are
// left alone, so the result suits element text but not an attribute value.
std::string PlainText(std::string_view line) {
    std::string s;
    s.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '<')
            s += "&lt;";
        else if (c == '>')
            s += "&gt;";
        else if (c == '&' && (i + 1 == line.size() || line[i + 1] != '#'))
            s += "&amp;";
        else
            s += c;
    }
    return s;
}

namespace {

// Takes the translated body line by line: the first into the headline (or the title when it is
// empty), every other one that holds text into a paragraph.
class ParagraphSink : public ByteSink {
public:
    // Title is kept as a view, so its text must outlive the sink.
    ParagraphSink(ByteSink& next, std::string_view title) : FNext(next), FTitle(title) {}

    // A piece may end anywhere, so an unfinished line waits in FLine for the next call. The CR is
    // dropped only once the LF is there, which also covers a CR LF split between two pieces.
    void Write(const char* data, std::size_t size) override {
        std::string_view rest(data, size);
        while (!rest.empty()) {
            const auto lf = rest.find('\n');
            FLine.append(rest.substr(0, lf));
            if (lf == std::string_view::npos)
                return;
            if (!FLine.empty() && FLine.back() == '\r')
                FLine.pop_back();
            EndLine();
            rest.remove_prefix(lf + 1);
        }
    }

    // Call once after the last Write: the last line has no LF to end it and would be lost. With no
    // text at all, this still writes the headline from the title.
    void Finish() { EndLine(); }

private:
    // The source "A", an empty line and "B" arrives as "A", "<P>", "", "<P>", "B" and gives one
    // <h1> and one <p>.
    void EndLine() {
        if (FFirst) {
            WriteText(FNext, "<h1>");
            // Both go out unescaped: the line is already translated, and the title must already be
            // HTML.
            WriteText(FNext, FLine.empty() ? std::string_view(FTitle) : FLine);
            WriteText(FNext, "</h1>\r\n");
            FFirst = false;
        } else if (!FLine.empty() && FLine != "<P>") {
            WriteText(FNext, "<p>");
            WriteText(FNext, FLine);
            WriteText(FNext, "</p>\r\n");
        }
        FLine.clear();
    }

    ByteSink& FNext;
    std::string_view FTitle;
    std::string FLine;
    bool FFirst = true;
};

} // namespace

// Html5Head puts the tag between quotes without escaping it, so this test is what keeps quotes and
// angle brackets out.
bool IsLanguageTag(std::string_view lang) {
    if (lang.empty() || lang.size() > 35 || lang.front() == '-' || lang.back() == '-')
        return false;
    for (const char c : lang) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

// Takes the raw title line and escapes it itself; text already passed through PlainText would have
// its "&lt;" turned into "&amp;lt;".
std::string Html5Head(std::string_view titleLine, std::string_view lang) {
    std::string s = "<!DOCTYPE html>\r\n<html lang=\"";
    s += lang;
    s += "\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"
         "<title>";
    s += PlainText(titleLine);
    s += "</title>\r\n";
    s += StyleSheet;
    s += "</head>\r\n<body>\r\n";
    return s;
}

std::string TitleLineOf(std::string_view bytes, TextEncoding encoding) {
    std::string line = FirstPaneLine(bytes, encoding);
    return line.empty() ? PromotionalLine() : line;
}

// Unlike Html5Head, this expects Title already escaped.
void WriteHtml5Body(std::string_view bytes, TextEncoding encoding, std::string_view title,
                    ByteSink& sink) {
    ParagraphSink body(sink, title);
    TranslateFileBytesTo(bytes, encoding, body);
    body.Finish();
}

bool WriteHtml5PageFromFile(std::string_view bytes, TextEncoding encoding, std::string_view lang,
                            bool asciiSafe, ByteSink& sink) {
    // Tested before anything is written, so a false result leaves the sink untouched.
    if (PaneTextIsEmpty(bytes, encoding))
        return false;
    const std::string firstLine = TitleLineOf(bytes, encoding);
    // Two forms of one line: the raw one for the head, the escaped one for the headline. The
    // string must live until the body is written.
    const std::string title = PlainText(firstLine);

    // Head, body and tail all go through this one stage, so no code page byte reaches the sink
    // unconverted and the declared charset holds in both modes.
    Html5Output out(sink, asciiSafe);
    WriteText(out, Html5Head(firstLine, lang));
    WriteHtml5Body(bytes, encoding, title, out);
    WriteText(out, Html5Tail);
    return true;
}

} // namespace scrivlet
