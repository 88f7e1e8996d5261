// The convert command's steps, in the order that fixes what the page looks like: the trailer
// goes in before the head block, line 0 of the result is replaced while it still holds the
// body's first line, and the count is taken before the promotional line can change the source.
#include "app/convert/MakePage.h"

#include "app/convert/MakerAddress.h"
#include "app/convert/TranslateBody.h"
#include "app/convert/TranslateFile.h"

#include <cstring>

namespace scrivlet {

namespace {

constexpr std::string_view ClosingTags = "</FONT></BODY></HTML>";

std::string UpperAsciiLetters(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

} // namespace

std::string PromotionalLine() {
    std::string s = "Visit ";
    s += MakerHost;
    s += " for Web Tools";
    return s;
}

std::string HeadBlock(std::string_view titleLine) {
    std::string s;
    s.reserve(titleLine.size() + 256);
    s += "<html><head>\r\n<title>";
    s += UpperAsciiLetters(titleLine);
    s += "</title>\r\n"
         "<meta name=\"GENERATOR\" content=\"Ozmer Tavik Scrivlet\">\r\n"
         "<meta name=\"AUTHOR\" content=\"OZMER TAVIK\">\r\n"
         "</head>\r\n"
         "<body bgcolor=\"#ffffff\"><font face=\"verdana,helvetica\" size=-1>\r\n"
         "<br><br>\r\n";
    return s;
}

std::string Headline(std::string_view titleLine) {
    std::string s = "<h5><center>";
    s += titleLine;
    s += "</center></h5><!--title centered as h5-->";
    return s;
}

std::string Trailer(std::size_t count) {
    std::string s = "<!-- ~";
    s += std::to_string(count);
    s += " Characters; Web Format by Ozmer Tavik` Scrivlet: ";
    s += MakerHost;
    s += "-->";
    return s;
}

bool MakeWebPage(PaneLines& source, PaneLines& result) {
    const bool empty = source.Count() == 0;
    if (empty)
        result.Append(NoTextMessage);

    TranslatedBody translated = TranslateBody(source.Text());

    if (empty) {
        result.Append(translated.Body);
        return false;
    }

    result.Clear();
    // The frame goes around the body in place: keep room for it so the body is not moved to
    // a new block halfway.
    const std::string_view firstLine = source.Line(0);
    const std::size_t frame = 2 * firstLine.size() + PromotionalLine().size() * 2 + 1024;
    if (translated.Body.capacity() < translated.Body.size() + frame)
        translated.Body.reserve(translated.Body.size() + frame);
    // Appending the body to the emptied pane adds it and a line break.
    translated.Body.append("\r\n");
    result = PaneLines(std::move(translated.Body));
    result.Append(ClosingTags);
    result.Append(Trailer(translated.Count));

    if (source.Line(0).empty())
        source.ReplaceLine(0, PromotionalLine());
    const std::string title(source.Line(0));
    result.ReplaceLine(0, Headline(title));
    result.InsertAtTop(HeadBlock(title));
    return true;
}

namespace {

// Passes on what follows the first CR LF: the body's first line gives way to the headline.
class FirstLineSkipper : public ByteSink {
public:
    explicit FirstLineSkipper(ByteSink& next) : FNext(next) {}

    void Write(const char* data, std::size_t size) override {
        if (FPassing) {
            FNext.Write(data, size);
            return;
        }
        if (FPendingCr && size > 0) {
            FPendingCr = false;
            if (data[0] == '\n') {
                FPassing = true;
                FNext.Write("\r", 1);
                FNext.Write(data, size);
                return;
            }
        }
        const char* end = data + size;
        for (const char* p = data; (p = static_cast<const char*>(std::memchr(p, '\r', end - p)));
             ++p) {
            if (p + 1 == end) {
                FPendingCr = true;
                return;
            }
            if (p[1] == '\n') {
                FPassing = true;
                FNext.Write(p, static_cast<std::size_t>(end - p));
                return;
            }
        }
    }

private:
    ByteSink& FNext;
    bool FPassing = false;
    bool FPendingCr = false;
};

// The frame around the body that Translate writes to the sink it is given (returning the
// count).
template <typename TranslateFn>
void WriteFramedPage(std::string title, ByteSink& sink, TranslateFn translate) {
    if (title.empty())
        title = PromotionalLine();
    WriteText(sink, HeadBlock(title));
    WriteText(sink, "\r\n");
    WriteText(sink, Headline(title));
    FirstLineSkipper body(sink);
    const std::size_t count = translate(body);
    WriteText(sink, "\r\n");
    WriteText(sink, ClosingTags);
    WriteText(sink, "\r\n");
    WriteText(sink, Trailer(count));
    WriteText(sink, "\r\n");
}

} // namespace

void WriteWebPage(std::string_view source, ByteSink& sink) {
    WriteFramedPage(std::string(source.substr(0, source.find("\r\n"))), sink,
                    [&](ByteSink& body) { return TranslateBodyTo(source, body); });
}

bool WriteWebPageFromFile(std::string_view bytes, TextEncoding encoding, ByteSink& sink) {
    if (PaneTextIsEmpty(bytes, encoding))
        return false;
    WriteFramedPage(FirstPaneLine(bytes, encoding), sink,
                    [&](ByteSink& body) { return TranslateFileBytesTo(bytes, encoding, body); });
    return true;
}

std::string WebPageFor(std::string source) {
    PaneLines src(std::move(source));
    PaneLines result;
    MakeWebPage(src, result);
    return result.TakeText();
}

} // namespace scrivlet
