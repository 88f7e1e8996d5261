// One pass over the page: references and tags as the converter and a browser take them, the
// tags that must pair, link targets, and the title; then the page's 8-bit characters.
#include "app/check/PageCheck.h"

#include "app/check/WaitingFindings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>

namespace scrivlet {

namespace {

// Tags whose closing tag a browser needs to end their effect.
constexpr std::array<std::string_view, 9> PairedTags{"b", "i",  "u",  "center", "font",
                                                     "a", "ul", "ol", "dl"};

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string LowerCopy(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), Lower);
    return out;
}

std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from) {
    if (what.empty() || text.size() < what.size())
        return std::string_view::npos;
    for (std::size_t i = from; i + what.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < what.size() && Lower(text[i + k]) == what[k])
            ++k;
        if (k == what.size())
            return i;
    }
    return std::string_view::npos;
}

// "&name;", "&#123;" or "&#x7b;": the text between "&" and ";".
bool IsReferenceName(std::string_view s) {
    if (s.empty())
        return false;
    if (s[0] == '#') {
        std::string_view digits = s.substr(1);
        const bool hex = !digits.empty() && Lower(digits[0]) == 'x';
        if (hex)
            digits.remove_prefix(1);
        return !digits.empty() && std::all_of(digits.begin(), digits.end(), [hex](char c) {
            return IsDigit(c) || (hex && Lower(c) >= 'a' && Lower(c) <= 'f');
        });
    }
    return IsLetter(s[0]) &&
           std::all_of(s.begin(), s.end(), [](char c) { return IsLetter(c) || IsDigit(c); });
}

// An attribute value as a browser reads it: numeric references and "&amp;" decoded (the
// converter writes every "." in a tag as "&#46;").
std::string DecodeValue(std::string_view v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::size_t semi = v[i] == '&' ? v.find(';', i) : std::string_view::npos;
        if (semi != std::string_view::npos) {
            const std::string_view name = v.substr(i + 1, semi - i - 1);
            if (name == "amp") {
                out += '&';
                i = semi;
                continue;
            }
            // Long digit runs name no ASCII character and would overflow.
            if (name.size() > 1 && name.size() < 8 && name[0] == '#' && IsReferenceName(name)) {
                const bool hex = Lower(name[1]) == 'x';
                const unsigned long code =
                    std::stoul(std::string(name.substr(hex ? 2 : 1)), nullptr, hex ? 16 : 10);
                if (code < 128) {
                    out += static_cast<char>(code);
                    i = semi;
                    continue;
                }
            }
        }
        out += v[i];
    }
    return out;
}

std::string PercentDecoded(std::string_view v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const auto hex = [](char c) {
            c = Lower(c);
            return IsDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
        };
        if (v[i] == '%' && i + 2 < v.size() && hex(v[i + 1]) >= 0 && hex(v[i + 2]) >= 0) {
            out += static_cast<char>(hex(v[i + 1]) * 16 + hex(v[i + 2]));
            i += 2;
        } else {
            out += v[i];
        }
    }
    return out;
}

// A scheme ("http:", "mailto:") makes a value no local name; "file:" names one.
bool HasScheme(std::string_view v, std::string_view& schemeOut) {
    for (std::size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (c == ':') {
            schemeOut = v.substr(0, i);
            return i > 0;
        }
        if (!(IsLetter(c) || (i > 0 && (IsDigit(c) || c == '+' || c == '-' || c == '.'))))
            return false;
    }
    return false;
}

class Checker {
public:
    Checker(std::string_view page, const std::string& folder, PageAuthor author,
            const std::function<void(const Finding&)>& found)
        : FPage(page), FFolder(folder), FByHand(author == PageAuthor::User), FFound(found) {
        FLineStarts.reserve(static_cast<std::size_t>(std::count(page.begin(), page.end(), '\n')) +
                            1);
        FLineStarts.push_back(0);
        for (const char *p = page.data(), *end = p + page.size();
             (p = static_cast<const char*>(
                  std::memchr(p, '\n', static_cast<std::size_t>(end - p))));)
            FLineStarts.push_back(static_cast<std::size_t>(++p - page.data()));
    }

    void Run() {
        // Known first, so that findings before its line can go as they come.
        EightBitCharacters();
        for (std::size_t i = 0; i < FPage.size();) {
            const std::size_t amp = Next(FNextAmpersand, i), lt = Next(FNextLess, i);
            i = std::min(amp, lt);
            if (i == std::string_view::npos)
                break;
            if (i == amp) {
                Reference(i);
                ++i;
            } else {
                i = Tag(i);
            }
        }
        // Unclosed tags and the 8-bit line come after the scan's findings of their line.
        std::vector<Finding> last;
        for (const auto& [name, lines] : FOpen) {
            for (const std::size_t line : lines)
                last.push_back({line, FindingKind::UnclosedTag, "<" + name + "> is never closed"});
        }
        if (FHaveRawBytes)
            last.push_back(std::move(FRawBytes));
        std::stable_sort(last.begin(), last.end(),
                         [](const Finding& a, const Finding& b) { return a.Line < b.Line; });
        auto next = last.begin();
        for (; !FWaiting.Empty(); FWaiting.Pop()) {
            for (; next != last.end() && next->Line < FWaiting.Front().Line; ++next)
                FFound(*next);
            FFound(FWaiting.Front());
        }
        for (; next != last.end(); ++next)
            FFound(*next);
    }

private:
    // The scan asks mostly about the line it is on or the next few: looked at from the line
    // asked about last before a search of the whole table.
    std::size_t LineOf(std::size_t pos) const {
        std::size_t& at = FLastLine;
        const auto inLine = [&](std::size_t i) {
            return FLineStarts[i] <= pos &&
                   (i + 1 == FLineStarts.size() || pos < FLineStarts[i + 1]);
        };
        for (int step = 0; step < 4 && at < FLineStarts.size(); ++step, ++at) {
            if (inLine(at))
                return at + 1;
            if (FLineStarts[at] > pos)
                break;
        }
        at =
            static_cast<std::size_t>(std::upper_bound(FLineStarts.begin(), FLineStarts.end(), pos) -
                                     FLineStarts.begin()) -
            1;
        return at + 1;
    }

    std::size_t LineEnd(std::size_t pos) const {
        const std::size_t line = LineOf(pos);
        return line == FLineStarts.size() ? FPage.size() : FLineStarts[line] - 1;
    }

    // Where What next stands at or after From. The scan only moves forward, so an answer holds
    // until the scan passes it, and each search covers the page once, not once per "&" or "<".
    struct NextOf {
        std::string_view What;
        std::size_t From = 0;
        std::size_t At = std::string_view::npos;
        bool Known = false;
    };
    std::size_t Next(NextOf& next, std::size_t from) {
        if (!next.Known || from < next.From ||
            (next.At != std::string_view::npos && next.At < from)) {
            next.At = FPage.find(next.What, from);
            next.From = from;
            next.Known = true;
        }
        return next.At;
    }

    // The scan finds things in line order; only a tag still open (which may turn out never
    // closed) or the 8-bit line can still come before a finding, so it waits for those alone.
    void Add(std::size_t line, FindingKind kind, std::string message, std::size_t until = 0) {
        FWaiting.Push({line, kind, std::move(message), until});
        std::size_t openFrom = std::string_view::npos;
        for (const auto& [name, lines] : FOpen) {
            if (!lines.empty())
                openFrom = std::min(openFrom, lines.front());
        }
        while (!FWaiting.Empty() && FWaiting.Front().Line <= openFrom) {
            if (FHaveRawBytes && FRawBytes.Line < FWaiting.Front().Line) {
                FFound(FRawBytes);
                FHaveRawBytes = false;
            }
            FFound(FWaiting.Front());
            FWaiting.Pop();
        }
    }

    // The converter copies everything from the "&" to the next ";" untranslated. A comment
    // ends the search: the page's trailer comment holds a ";" the text never had.
    void Reference(std::size_t at) {
        const std::size_t eol = LineEnd(at);
        std::size_t semi = Next(FNextSemicolon, at);
        if (semi > Next(FNextComment, at))
            semi = std::string_view::npos;
        if (semi == std::string_view::npos || semi > eol) {
            const bool ends = semi != std::string_view::npos;
            if (FByHand) {
                Add(LineOf(at), FindingKind::OpenReference,
                    "\"&\" starts no reference on its line: a browser may read what follows as "
                    "one; write \"&amp;\" for an \"&\" meant as text");
                return;
            }
            Add(LineOf(at), FindingKind::OpenReference,
                ends ? "\"&\" starts a reference that does not end on its line: the text up to "
                       "the next \";\" was copied untranslated"
                     : "\"&\" starts a reference that never ends: all text after it was copied "
                       "untranslated",
                ends ? LineOf(semi) : 0);
            return;
        }
        const std::string_view name = FPage.substr(at + 1, semi - at - 1);
        if (IsReferenceName(name))
            return;
        std::string message = "\"&";
        message.append(name).append(";\" is no character reference: ");
        if (FByHand)
            message += "a browser shows it as typed";
        else
            message.append("\"").append(name).append("\" was copied untranslated");
        Add(LineOf(at), FindingKind::OpenReference, std::move(message));
    }

    // Returns where scanning goes on.
    std::size_t Tag(std::size_t at) {
        const std::size_t gt = Next(FNextTagEnd, at);
        const std::size_t line = LineOf(at);
        CheckTagEnd(at, gt, line);
        if (FPage.compare(at, 4, "<!--") == 0) {
            const std::size_t end = FPage.find("-->", at + 4);
            return end == std::string_view::npos ? FPage.size() : end + 3;
        }
        if (gt == std::string_view::npos)
            return at + 1;
        std::size_t p = at + 1;
        const bool closing = p < gt && FPage[p] == '/';
        if (closing)
            ++p;
        if (p >= gt || !IsLetter(FPage[p]))
            return at + 1; // "a < b": no tag to a browser
        const std::size_t nameStart = p;
        while (p < gt && (IsLetter(FPage[p]) || IsDigit(FPage[p])))
            ++p;
        const std::string name = LowerCopy(FPage.substr(nameStart, p - nameStart));
        Pair(name, closing, line);
        if (closing)
            return gt + 1;
        Attributes(p, gt);
        return name == "title" ? Title(gt + 1) : gt + 1;
    }

    // The converter's tag state runs from "<" to the next ">": past its line, or for text that
    // only looks like a tag, what lay between was copied untranslated.
    void CheckTagEnd(std::size_t at, std::size_t gt, std::size_t line) {
        // On a page written by hand a "<" before no tag name is text to a browser, as meant.
        if (FByHand && !StartsTagName(at + 1))
            return;
        if (gt == std::string_view::npos || gt > LineEnd(at)) {
            const bool ends = gt != std::string_view::npos;
            Add(line, FindingKind::OpenTag, FByHand ? OpenTagByHand(ends) : OpenTagConverted(ends),
                ends ? LineOf(gt) : 0);
        } else if (!StartsTagName(at + 1)) {
            TextTakenAsTag(at, gt);
        }
    }

    static const char* OpenTagByHand(bool ends) {
        return ends ? "\"<\" starts a tag that does not end on its line: a browser hides what "
                      "stands up to the next \">\""
                    : "\"<\" starts a tag that never ends: a browser hides the rest of the page";
    }

    static const char* OpenTagConverted(bool ends) {
        return ends ? "\"<\" starts a tag that does not end on its line: the lines up to the "
                      "next \">\" were copied untranslated (no <P>, no references)"
                    : "\"<\" starts a tag that never ends: all lines after it were copied "
                      "untranslated (no <P>, no references)";
    }

    // Keeps the open tags that need closing; a closing tag with none open is a finding.
    void Pair(const std::string& name, bool closing, std::size_t line) {
        if (std::find(PairedTags.begin(), PairedTags.end(), name) == PairedTags.end())
            return;
        std::vector<std::size_t>& open = FOpen[name];
        if (!closing)
            open.push_back(line);
        else if (open.empty())
            Add(line, FindingKind::UnopenedTag, "</" + name + "> closes a tag never opened");
        else
            open.pop_back();
    }

    // What a browser takes as the start of a tag; any other "<" it shows as text.
    bool StartsTagName(std::size_t at) const {
        if (at >= FPage.size())
            return false;
        const char c = FPage[at];
        return IsLetter(c) || c == '/' || c == '!' || c == '?';
    }

    // The browser shows "< b >" as it stands, but the converter's tag state ran from the "<" to
    // the ">", so nothing between them was translated.
    void TextTakenAsTag(std::size_t at, std::size_t gt) {
        constexpr std::size_t Shown = 40;
        std::string copied(FPage.substr(at, gt + 1 - at));
        if (copied.size() > Shown)
            copied = copied.substr(0, Shown - 4) + " ...";
        Add(LineOf(at), FindingKind::TextAsTag,
            "\"<\" is followed by no tag name, yet the converter took \"" + copied +
                "\" for a tag: it was copied untranslated (no references, no footnotes)");
    }

    std::size_t SkipBlanks(std::size_t p, std::size_t end) const {
        while (p < end && IsBlank(FPage[p]))
            ++p;
        return p;
    }

    // The value at P, quoted or not, as [Start, End); returns where the next attribute may
    // begin.
    std::size_t Value(std::size_t p, std::size_t end, std::size_t& start, std::size_t& stop) const {
        if (p < end && (FPage[p] == '"' || FPage[p] == '\'')) {
            const std::size_t close = FPage.find(FPage[p], p + 1);
            start = p + 1;
            stop = close == std::string_view::npos || close > end ? end : close;
            return stop + 1;
        }
        start = p;
        while (p < end && !IsBlank(FPage[p]))
            ++p;
        stop = p;
        return p;
    }

    void Attributes(std::size_t p, std::size_t end) {
        while (p < end) {
            p = SkipBlanks(p, end);
            const std::size_t nameStart = p;
            while (p < end && !IsBlank(FPage[p]) && FPage[p] != '=')
                ++p;
            const std::string name = LowerCopy(FPage.substr(nameStart, p - nameStart));
            p = SkipBlanks(p, end);
            if (p >= end || FPage[p] != '=') {
                ++p;
                continue;
            }
            std::size_t valueStart = 0, valueEnd = 0;
            p = Value(SkipBlanks(p + 1, end), end, valueStart, valueEnd);
            if (name == "href" || name == "src")
                Target(name, FPage.substr(valueStart, valueEnd - valueStart), LineOf(valueStart));
        }
    }

    void Target(const std::string& attribute, std::string_view raw, std::size_t line) {
        std::string value = DecodeValue(raw);
        value.erase(0, value.find_first_not_of(" \t"));
        value.erase(value.find_last_not_of(" \t") + 1);
        if (value.empty()) {
            Add(line, FindingKind::EmptyLink, attribute + " is empty");
            return;
        }
        if (value[0] == '#' || value[0] == '?')
            return;
        std::string_view scheme;
        std::string path = value;
        if (HasScheme(value, scheme)) {
            if (LowerCopy(scheme) != "file")
                return;
            path = value.substr(5);
            if (path.rfind("//", 0) == 0) {
                const std::size_t slash = path.find('/', 2);
                path = slash == std::string::npos ? "/" : path.substr(slash);
            }
        }
        path = PercentDecoded(path.substr(0, path.find_first_of("?#")));
        if (path.empty())
            return;
        std::filesystem::path file(path);
        if (file.is_relative()) {
            if (FFolder.empty())
                return; // an unsaved page: nothing to resolve it from
            file = std::filesystem::path(FFolder) / file;
        }
        std::error_code error;
        if (!std::filesystem::exists(file, error))
            Add(line, FindingKind::MissingFile,
                attribute + " \"" + value + "\" names no file (" + file.string() + ")");
    }

    // A browser shows the title as text: a reference stays as typed, a tag as its characters.
    std::size_t Title(std::size_t from) {
        const std::size_t end = FindNoCase(FPage, "</title", from);
        const std::size_t stop = end == std::string_view::npos ? LineEnd(from) : end;
        const std::string_view title = FPage.substr(from, stop - from);
        // A browser reads references in a title; only the converter's copy leaves them raw.
        const std::size_t bad = title.find_first_of(FByHand ? "<" : "&<");
        if (bad != std::string_view::npos)
            Add(LineOf(from + bad), FindingKind::MarkupInTitle,
                std::string("the title holds \"") + title[bad] +
                    (FByHand ? "\": a browser shows a tag in the title as its characters"
                             : "\": the converter copies the first line into the title as it "
                               "stands"));
        return stop;
    }

    void EightBitCharacters() {
        const std::size_t head = FindNoCase(FPage, "</head", 0);
        const std::string_view headText = FPage.substr(0, head);
        if (FindNoCase(headText, "charset", 0) != std::string_view::npos)
            return;
        // From one 8-bit byte to the end of its line, eight bytes at a time between them.
        std::size_t first = 0, count = 0;
        const auto* bytes = reinterpret_cast<const unsigned char*>(FPage.data());
        for (std::size_t i = 0; i < FPage.size();) {
            std::uint64_t word = 0;
            if (i + 8 <= FPage.size() && (std::memcpy(&word, bytes + i, 8), true) &&
                !(word & 0x8080808080808080u)) {
                i += 8;
                continue;
            }
            if (bytes[i] < 0x80) {
                ++i;
                continue;
            }
            const std::size_t line = LineOf(i);
            if (count++ == 0)
                first = line;
            i = line == FLineStarts.size() ? FPage.size() : FLineStarts[line];
        }
        if (count == 0)
            return;
        std::string message = "8-bit characters stand as raw bytes and the page declares no "
                              "charset: browsers may show other characters";
        if (count > 1)
            message += " (" + std::to_string(count - 1) + " more lines)";
        FRawBytes = {first, FindingKind::RawBytes, std::move(message), 0};
        FHaveRawBytes = true;
    }

    std::string_view FPage;
    std::string FFolder;
    bool FByHand;
    std::vector<std::size_t> FLineStarts;
    mutable std::size_t FLastLine = 0;
    const std::function<void(const Finding&)>& FFound;
    std::map<std::string, std::vector<std::size_t>> FOpen;
    WaitingFindings FWaiting;
    Finding FRawBytes;
    bool FHaveRawBytes = false;
    NextOf FNextSemicolon{";"}, FNextComment{"<!--"}, FNextTagEnd{">"};
    NextOf FNextAmpersand{"&"}, FNextLess{"<"};
};

} // namespace

void CheckPageInOrder(std::string_view page, const std::string& folder,
                      const std::function<void(const Finding&)>& found, PageAuthor author) {
    Checker(page, folder, author, found).Run();
}

std::vector<Finding> CheckPage(std::string_view page, const std::string& folder,
                               PageAuthor author) {
    std::vector<Finding> findings;
    CheckPageInOrder(
        page, folder, [&](const Finding& f) { findings.push_back(f); }, author);
    return findings;
}

std::string FindingText(const Finding& finding,
                        const std::function<std::size_t(std::size_t)>& lineName) {
    if (finding.Until == 0)
        return finding.Message;
    return finding.Message + " (through line " + std::to_string(lineName(finding.Until)) + ")";
}

} // namespace scrivlet
