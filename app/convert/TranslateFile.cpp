// The translation scan, over pane text or straight over a file's bytes. Outside tags and
// references a vector search finds the next byte that needs work and the bytes before it are
// copied as one block; the byte found is settled by its class, and line breaks and UTF-8
// sequences are decoded right there. Inside a tag or reference the scan goes one cycle at a
// time (tag end, tag step, entity end, entity step, text step) over decoded characters.
#include "app/convert/TranslateFile.h"

#include "app/convert/TranslateBody.h"
#include "text/ByteSearch.h"
#include "text/Utf8.h"
#include "text/Windows1252.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

namespace scrivlet {

namespace {

enum ByteClass : unsigned char { Plain, At, Dot, Ref, Lf, Cr, Lt, Amp, Multi };

// Bytes written as "&#N;": accented letters, ß, æ and the currency signs ƒ ¢ £ ¥.
constexpr unsigned char ReferencedBytes[] = {
    131, 162, 163, 165, 196, 197, 198, 199, 201, 209, 214, 220, 223, 224, 225, 226, 228, 229, 230,
    231, 232, 233, 234, 235, 236, 237, 238, 239, 241, 242, 243, 244, 246, 249, 250, 251, 252, 255};

// The texts of the rules that the table and the slow steps share.
constexpr std::string_view AtText = "&#64;";
constexpr std::string_view DotText = "&#46;";
constexpr std::string_view SupOpen = "<sup>", SupClose = "</sup>";
constexpr std::size_t FootnoteSize = SupOpen.size() + 1 + SupClose.size();

struct Reference {
    char Text[8]; // "&#NNN;" padded, so it can be copied as one 8-byte block
    unsigned char Size;
};

// How a source byte is read.
enum class Source {
    PaneText,    // already pane text: every byte a character, line breaks as they are
    Windows1252, // a file's bytes: lone CR and lone LF become CR LF
    Utf8,        // the same, and bytes above 127 are UTF-8 sequences
};

// What a special byte turns into when the scan settles it without looking further than the
// byte after it: its text, and the pane length it adds beyond its source length.
struct Settled {
    char Text[8];
    unsigned char Size;
    signed char Extra;
    bool Simple; // false: a tag, a reference or a UTF-8 sequence outside the table begins
};

// One decoded character of a file, as pane bytes (at most "&#1114111;").
struct Unit {
    char Text[12];
    unsigned char Size;
    unsigned char Consumed; // source bytes it took
};

// Bounds of the fast scan. One candidate mask covers MaskBytes; a plain run up to ShortRun
// long is copied as fixed 16-byte blocks, which may read and write past its end.
constexpr std::size_t Lane = 16; // bytes one Specials16 looks at
constexpr std::size_t MaskBytes = 4 * Lane;
constexpr std::size_t ShortRun = 2 * Lane;
// The fast scan runs while this much is left from a mask's start: the run before a byte of
// the mask, copied whole, ends inside it.
constexpr std::size_t ScanReach = MaskBytes + ShortRun;
// Free bytes in the output block before each step.
constexpr std::size_t StepRoom = 64;
static_assert(MaskBytes == 64, "a mask is one std::uint64_t");
static_assert(ShortRun >= 2, "a settled byte looks at the two bytes after it");
static_assert(ShortRun + sizeof(Settled::Text) + FootnoteSize <= StepRoom,
              "a short run, a settled byte and its footnote fit in one step's room");
// The slow steps: a tag character, an entity character and a text step with its footnote,
// or one decoded unit.
static_assert(AtText.size() + 1 + DotText.size() + FootnoteSize <= StepRoom);
static_assert(sizeof(Unit::Text) <= StepRoom);

struct Tables {
    std::array<ByteClass, 256> Class[3]{};
    std::array<Reference, 256> References{};
    std::array<bool, 256> IsRef{};
    std::array<Settled, 256> Settle[3]{};
    // Two-byte UTF-8 sequences with lead C2 or C3 (U+0080 to U+00FF), by lead bit 0 and the
    // low six bits of the second byte.
    std::array<Settled, 128> Latin1{};

    Tables() {
        for (auto& c : Class) {
            c['@'] = At;
            c['.'] = Dot;
            c['\n'] = Lf;
            c['<'] = Lt;
            c['&'] = Amp;
        }
        for (const unsigned char b : ReferencedBytes) {
            IsRef[b] = true;
            const unsigned codePoint = b == 131 ? 402 : b; // ƒ is U+0192
            const std::string text = "&#" + std::to_string(codePoint) + ";";
            std::memcpy(References[b].Text, text.data(), text.size());
            References[b].Size = static_cast<unsigned char>(text.size());
            Class[0][b] = Class[1][b] = Ref;
        }
        Class[1]['\r'] = Class[2]['\r'] = Cr;
        for (int b = 0x80; b < 0x100; ++b)
            Class[2][b] = Multi;

        const auto set = [](Settled& e, std::string_view text, int extra, bool simple) {
            std::memcpy(e.Text, text.data(), text.size());
            e.Size = static_cast<unsigned char>(text.size());
            e.Extra = static_cast<signed char>(extra);
            e.Simple = simple;
        };
        const auto pane = [&](unsigned char b) -> std::string {
            if (IsRef[b])
                return std::string(References[b].Text, References[b].Size);
            return std::string(1, static_cast<char>(b));
        };
        for (int m = 0; m < 3; ++m) {
            for (int b = 0; b < 256; ++b)
                set(Settle[m][b], pane(static_cast<unsigned char>(b)), 0, Class[m][b] != Multi);
            set(Settle[m]['@'], AtText, 0, true);
            set(Settle[m]['.'], DotText, 0, true);
            set(Settle[m]['<'], "", 0, false);
            set(Settle[m]['&'], "", 0, false);
        }
        set(Settle[0]['\n'], "\n<P>\r\n", 0, true);
        for (int m = 1; m < 3; ++m) {
            // A CR takes the LF after it along; a lone CR or LF stands for CR LF.
            set(Settle[m]['\r'], "\r\n<P>\r\n", 0, true);
            set(Settle[m]['\n'], "\r\n<P>\r\n", 1, true);
        }
        for (int k = 0; k < 128; ++k) {
            const char32_t cp = static_cast<char32_t>((k >> 6 ? 0xC0 : 0x80) | (k & 0x3F));
            const int byte = UnicodeToWin1252(cp);
            const std::string text = byte >= 0 ? pane(static_cast<unsigned char>(byte))
                                               : "&#" + std::to_string(cp) + ";";
            const std::size_t paneSize = byte >= 0 ? 1 : text.size();
            set(Latin1[k], text, static_cast<int>(paneSize) - 2, true);
        }
    }
};

const Tables& GetTables() {
    static const Tables tables;
    return tables;
}

// The pane bytes for the UTF-8 sequence at s[i]: the code page's byte, or "&#N;" for a
// character it cannot hold; an invalid sequence is taken as its first byte alone.
void DecodeUtf8Unit(const unsigned char* s, std::size_t left, Unit& u) {
    char32_t cp = 0;
    const unsigned len = DecodeUtf8(s, left, cp);
    if (len == 0) {
        u.Text[0] = static_cast<char>(s[0]);
        u.Size = 1;
        u.Consumed = 1;
        return;
    }
    u.Consumed = static_cast<unsigned char>(len);
    const int byte = cp >= 0xA0 && cp <= 0xFF ? static_cast<int>(cp) : UnicodeToWin1252(cp);
    if (byte >= 0) {
        u.Text[0] = static_cast<char>(byte);
        u.Size = 1;
        return;
    }
    char digits[8];
    int n = 0;
    for (char32_t v = cp; v > 0; v /= 10)
        digits[n++] = static_cast<char>('0' + v % 10);
    u.Text[0] = '&';
    u.Text[1] = '#';
    unsigned k = 2;
    while (n > 0)
        u.Text[k++] = digits[--n];
    u.Text[k++] = ';';
    u.Size = static_cast<unsigned char>(k);
}

// The decoded character at s[i], for any source byte that is not a plain one-to-one byte.
void DecodeUnit(Source source, const unsigned char* s, std::size_t left, Unit& u) {
    const unsigned char c = s[0];
    if (source != Source::PaneText && (c == '\r' || c == '\n')) {
        u.Text[0] = '\r';
        u.Text[1] = '\n';
        u.Size = 2;
        u.Consumed = c == '\r' && left > 1 && s[1] == '\n' ? 2 : 1;
        return;
    }
    if (source == Source::Utf8 && c >= 0x80) {
        DecodeUtf8Unit(s, left, u);
        return;
    }
    u.Text[0] = static_cast<char>(c);
    u.Size = 1;
    u.Consumed = 1;
}

std::string_view DropBom(std::string_view bytes, Source source) {
    if (source == Source::Utf8 && bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    return bytes;
}

Source SourceFor(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? Source::Utf8 : Source::Windows1252;
}

// The scan. Output goes into a fixed block through a local write pointer (a char pointer
// kept in a member would have to be reloaded after every byte written) and is handed to the
// sink when the block fills.
template <Source Src> class Translator {
public:
    Translator(std::string_view text, ByteSink& sink)
        : T(GetTables()), Class(T.Class[static_cast<int>(Src)]),
          Settle(T.Settle[static_cast<int>(Src)]),
          Text(reinterpret_cast<const unsigned char*>(text.data())), N(text.size()), Sink(sink) {}

    // Returns the length of the pane text read.
    std::size_t Run() {
        const unsigned char* const t = Text;
        const std::size_t n = N;
        // Local copies: every byte written through w could alias a member as far as the
        // compiler knows, so members would be reloaded after each one.
        const ByteClass* const cls = Class.data();
        const Settled* const settle = Settle.data();
        const Settled* const latin1 = T.Latin1.data();
        char* w = Block;
        char* const end = Block + sizeof(Block);
        // Pane length minus source length, from line breaks and UTF-8 sequences.
        std::ptrdiff_t extra = 0;
        const auto flush = [&] {
            Sink.Write(Block, static_cast<std::size_t>(w - Block));
            w = Block;
        };
        const auto room = [&] {
            if (end - w < static_cast<std::ptrdiff_t>(StepRoom))
                flush();
        };
        const auto put = [&](const char* s, std::size_t size) {
            std::memcpy(w, s, size);
            w += size;
        };
        const auto putRun = [&](const unsigned char* s, std::size_t size) {
            while (size > 0) {
                room();
                const std::size_t take = std::min(size, static_cast<std::size_t>(end - w));
                std::memcpy(w, s, take);
                w += take;
                s += take;
                size -= take;
            }
        };
        const auto putFootnote = [&](unsigned char digit) {
            put(SupOpen.data(), SupOpen.size());
            *w++ = static_cast<char>(digit);
            put(SupClose.data(), SupClose.size());
        };
        const auto putRef = [&](unsigned char c) {
            std::memcpy(w, T.References[c].Text, sizeof(Reference::Text));
            w += T.References[c].Size;
        };
        // "&#46;", raising the footnote digit after it when one follows; pos is just past
        // the ".", and the source bytes there are the pane's own (digits and blanks are).
        const auto putDot = [&](std::size_t pos) -> std::size_t {
            put(DotText.data(), DotText.size());
            if (pos + 1 < n && t[pos] >= '1' && t[pos] <= '9' && t[pos + 1] == ' ') {
                putFootnote(t[pos]);
                return pos + 1;
            }
            return pos;
        };

        // Decoded characters still to be read, when one source unit gave several.
        Unit pending{};
        unsigned pendingAt = 0;
        std::size_t pos = 0;
        // The character at the scan, false at the end; take() moves past it.
        const auto current = [&](char& c) {
            if (pendingAt < pending.Size) {
                c = pending.Text[pendingAt];
                return true;
            }
            if (pos >= n)
                return false;
            const unsigned char b = t[pos];
            const bool oneToOne = Src == Source::PaneText ||
                                  (b != '\r' && b != '\n' && (Src != Source::Utf8 || b < 0x80));
            if (oneToOne) {
                c = static_cast<char>(b);
                return true;
            }
            DecodeUnit(Src, t + pos, n - pos, pending);
            pendingAt = 0;
            pos += pending.Consumed;
            extra += static_cast<std::ptrdiff_t>(pending.Size) - pending.Consumed;
            c = pending.Text[0];
            return true;
        };
        const auto take = [&] {
            if (pendingAt < pending.Size)
                ++pendingAt;
            else
                ++pos;
        };

        bool inTag = false, inEntity = false;
        for (;;) {
            if (!inTag && !inEntity && pendingAt >= pending.Size) {
                // Plain text, away from the end: one candidate mask per MaskBytes, and every
                // special byte in it settled from the tables without a branch on its kind.
                // Stops at a byte that needs more (a tag, a reference, a long UTF-8 sequence).
                std::size_t base = pos;
                while (base + ScanReach <= n) {
                    const std::size_t from = pos > base ? pos - base : 0;
                    std::uint64_t mask = Candidates64(base) & (~0ull << from);
                    bool stop = false;
                    while (mask) {
                        const std::size_t i =
                            base + static_cast<std::size_t>(std::countr_zero(mask));
                        const unsigned char c = t[i];
                        if (cls[c] == Plain) {
                            mask &= mask - 1;
                            continue;
                        }
                        const unsigned char n1 = t[i + 1];
                        const bool two =
                            Src == Source::Utf8 && (c == 0xC2 || c == 0xC3) && (n1 & 0xC0) == 0x80;
                        const Settled& e = two ? latin1[((c & 1) << 6) | (n1 & 0x3F)] : settle[c];
                        if (!e.Simple) {
                            stop = true;
                            break;
                        }
                        const std::size_t run = i - pos;
                        room();
                        if (run <= ShortRun) {
                            std::memcpy(w, t + pos, Lane);
                            std::memcpy(w + Lane, t + pos + Lane, Lane);
                            w += run;
                        } else {
                            putRun(t + pos, run);
                            room();
                        }
                        std::memcpy(w, e.Text, sizeof(e.Text));
                        w += e.Size;
                        const bool crLf = Src != Source::PaneText && (c == '\r') & (n1 == '\n');
                        const bool loneCr = Src != Source::PaneText && (c == '\r') & (n1 != '\n');
                        extra += e.Extra + loneCr;
                        pos = i + 1 + two + crLf;
                        if ((c == '.') & (n1 >= '1') & (n1 <= '9') & (t[i + 2] == ' ')) {
                            putFootnote(n1);
                            ++pos;
                        }
                        const std::size_t done = pos - base;
                        mask = done >= MaskBytes ? 0 : mask & (~0ull << done);
                    }
                    if (stop)
                        break;
                    base += MaskBytes;
                }
                // Plain text: copy up to the next byte that needs work and settle it.
                const std::size_t next = NextSpecial(pos);
                const std::size_t run = next - pos;
                if (run > 0 && run <= Lane && pos + Lane <= n) {
                    room();
                    std::memcpy(w, t + pos, Lane);
                    w += run;
                } else if (run > 0) {
                    putRun(t + pos, run);
                }
                pos = next;
                if (pos >= n)
                    break;
                room();
                const unsigned char c = t[pos];
                switch (Class[c]) {
                case At:
                    put(AtText.data(), AtText.size());
                    ++pos;
                    break;
                case Dot:
                    pos = putDot(pos + 1);
                    break;
                case Ref:
                    putRef(c);
                    ++pos;
                    break;
                case Cr:
                    // Both breaks give a paragraph; a lone CR stands for CR LF.
                    put("\r\n<P>\r\n", 7);
                    if (pos + 1 < n && t[pos + 1] == '\n') {
                        pos += 2;
                    } else {
                        ++pos;
                        ++extra;
                    }
                    break;
                case Lf:
                    if constexpr (Src == Source::PaneText) {
                        put("\n<P>\r\n", 6);
                    } else {
                        put("\r\n<P>\r\n", 7); // a lone LF: CR LF pairs are taken at the CR
                        ++extra;
                    }
                    ++pos;
                    break;
                case Multi: {
                    Unit u;
                    DecodeUtf8Unit(t + pos, n - pos, u);
                    pos += u.Consumed;
                    extra += static_cast<std::ptrdiff_t>(u.Size) - u.Consumed;
                    const unsigned char b = static_cast<unsigned char>(u.Text[0]);
                    if (u.Size > 1) // "&#N;" passes as a reference the user typed
                        put(u.Text, u.Size);
                    else if (T.IsRef[b])
                        putRef(b);
                    else
                        *w++ = static_cast<char>(b);
                    break;
                }
                case Lt: {
                    // Tag step; the entity step then looks at the next character in the
                    // same cycle.
                    inTag = true;
                    *w++ = '<';
                    ++pos;
                    char next;
                    if (current(next) && next == '&') {
                        inEntity = true;
                        *w++ = '&';
                        take();
                    }
                    break;
                }
                case Amp:
                    inEntity = true;
                    *w++ = '&';
                    ++pos;
                    break;
                case Plain:
                    *w++ = static_cast<char>(c);
                    ++pos;
                    break;
                }
                continue;
            }
            // A state is on, or a decoded unit is part read: one full cycle, step by step.
            room();
            char c;
            if (!current(c))
                break;
            if (c == '>' && inTag)
                inTag = false;
            if (c == '<' || inTag) {
                inTag = true;
                if (c == '@')
                    put(AtText.data(), AtText.size());
                else if (c == '.')
                    put(DotText.data(), DotText.size());
                else
                    *w++ = c;
                take();
                if (!current(c))
                    break;
            }
            if (c == ';' && inEntity)
                inEntity = false;
            if (c == '&' || inEntity) {
                inEntity = true;
                *w++ = c;
                take();
            }
            if (inTag || inEntity)
                continue;
            // Text step on a decoded character.
            const unsigned char u = static_cast<unsigned char>(c);
            take();
            if (u == '@')
                put(AtText.data(), AtText.size());
            else if (u == '.')
                pos = putDot(pos); // a "." is never part of a decoded unit
            else if (T.IsRef[u])
                putRef(u);
            else if (u == '\n')
                put("\n<P>\r\n", 6);
            else
                *w++ = c;
        }
        flush();
        return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(n) + extra);
    }

private:
    // Candidates are the ASCII specials and every byte above 127, which the table then settles;
    // pane text has no CR, so LF stands in.
    static constexpr unsigned char CrByte = Src == Source::PaneText ? '\n' : '\r';

    // One bit per byte of t[at, at + MaskBytes) that may need work.
    std::uint64_t Candidates64(std::size_t at) const {
        std::uint64_t mask = 0;
        for (std::size_t k = 0; k < MaskBytes / Lane; ++k)
            mask |= static_cast<std::uint64_t>(bytes::Specials16(Text + at + Lane * k, CrByte))
                    << (Lane * k);
        return mask;
    }

    // The first byte at or after pos that is not plain text (or N).
    std::size_t NextSpecial(std::size_t pos) const {
        const unsigned char* const t = Text;
        while (pos + 2 * Lane <= N) {
            std::uint32_t mask = bytes::Specials16(t + pos, CrByte) |
                                 (bytes::Specials16(t + pos + Lane, CrByte) << Lane);
            while (mask) {
                const std::size_t i = pos + static_cast<std::size_t>(std::countr_zero(mask));
                if (Class[t[i]] != Plain)
                    return i;
                mask &= mask - 1;
            }
            pos += 2 * Lane;
        }
        while (pos < N && Class[t[pos]] == Plain)
            ++pos;
        return pos;
    }

    const Tables& T;
    const std::array<ByteClass, 256>& Class;
    const std::array<Settled, 256>& Settle;
    const unsigned char* Text;
    std::size_t N;
    ByteSink& Sink;
    char Block[64 * 1024];
};

template <Source Src> std::size_t Translate(std::string_view text, ByteSink& sink) {
    return std::make_unique<Translator<Src>>(text, sink)->Run();
}

} // namespace

std::size_t TranslateBodyTo(std::string_view text, ByteSink& sink) {
    return Translate<Source::PaneText>(text, sink);
}

std::size_t TranslateFileBytesTo(std::string_view bytes, TextEncoding encoding, ByteSink& sink) {
    const Source source = SourceFor(encoding);
    bytes = DropBom(bytes, source);
    return source == Source::Utf8 ? Translate<Source::Utf8>(bytes, sink)
                                  : Translate<Source::Windows1252>(bytes, sink);
}

std::string FirstPaneLine(std::string_view bytes, TextEncoding encoding) {
    const Source source = SourceFor(encoding);
    bytes = DropBom(bytes, source);
    const std::size_t end = std::min(bytes.find_first_of("\r\n"), bytes.size());
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    std::string line;
    line.reserve(end);
    for (std::size_t i = 0; i < end;) {
        Unit u;
        DecodeUnit(source, s + i, end - i, u);
        line.append(u.Text, u.Size);
        i += u.Consumed;
    }
    return line;
}

bool PaneTextIsEmpty(std::string_view bytes, TextEncoding encoding) {
    return DropBom(bytes, SourceFor(encoding)).empty();
}

} // namespace scrivlet
