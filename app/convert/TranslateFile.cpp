// The translation scan, over pane text or straight over a file's bytes. Outside tags and
// references a vector search finds the next byte that needs work and the bytes before it are
// copied as one block; the byte found is settled from the byte tables (ByteRules.h), and line
// breaks and UTF-8 sequences are decoded right there. Inside a tag or reference the scan goes
// one cycle at a time (tag end, tag step, entity end, entity step, text step) over decoded
// characters.
#include "app/convert/TranslateFile.h"

#include "app/convert/ByteRules.h"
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
static_assert(sizeof(Settled::Text) + 1 + sizeof(Settled::Text) + FootnoteSize <= StepRoom);
static_assert(WrittenAsWin1252Max <= sizeof(Unit::Text) && sizeof(Unit::Text) <= StepRoom);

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
    u.Size = static_cast<unsigned char>(WriteAsWin1252(u.Text, cp) - u.Text);
}

// The decoded character at s[i], for any source byte that is not a plain one-to-one byte.
void DecodeUnit(ByteSource source, const unsigned char* s, std::size_t left, Unit& u) {
    const unsigned char c = s[0];
    if (source != ByteSource::PaneText && (c == '\r' || c == '\n')) {
        u.Text[0] = '\r';
        u.Text[1] = '\n';
        u.Size = 2;
        u.Consumed = c == '\r' && left > 1 && s[1] == '\n' ? 2 : 1;
        return;
    }
    if (source == ByteSource::Utf8 && c >= 0x80) {
        DecodeUtf8Unit(s, left, u);
        return;
    }
    u.Text[0] = static_cast<char>(c);
    u.Size = 1;
    u.Consumed = 1;
}

std::string_view DropBom(std::string_view bytes, ByteSource source) {
    if (source == ByteSource::Utf8 && bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    return bytes;
}

ByteSource SourceFor(TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 ? ByteSource::Utf8 : ByteSource::Windows1252;
}

// The scan. Output goes into a fixed block and is handed to the sink when the block fills.
// The steps are forced inline: the write pointer and the position then stay in registers,
// where a pointer kept in a member would be reloaded after every byte written through it.
template <ByteSource Src> class Translator {
public:
    Translator(std::string_view text, ByteSink& sink)
        : FRules(GetByteRules()), FSettle(FRules.SettleOf(Src)),
          FPaneSettle(FRules.SettleOf(ByteSource::PaneText)),
          FText(reinterpret_cast<const unsigned char*>(text.data())), FSize(text.size()),
          FSink(sink) {}

    // Returns the length of the pane text read.
    std::size_t Run() {
        Cursor c{FBlock, 0, 0};
        States st{};
        for (;;) {
            if (st.Plain()) {
                ScanPlain(c);
                CopyToNextSpecial(c);
                if (c.Pos >= FSize)
                    break;
                SettleSpecial(c, st);
            } else if (!Cycle(c, st)) {
                break;
            }
        }
        Flush(c);
        return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(FSize) + c.Extra);
    }

private:
    // Where the scan is; a local of Run, so it lives in registers.
    struct Cursor {
        char* W;              // next free byte of FBlock
        std::size_t Pos;      // next source byte
        std::ptrdiff_t Extra; // pane length minus source length, from line breaks and UTF-8
    };

    // The tag and entity states, and the decoded characters still to be read when one source
    // unit gave several.
    struct States {
        Unit Pending{};
        unsigned PendingAt = 0;
        bool InTag = false, InEntity = false;
        bool Plain() const { return !InTag && !InEntity && PendingAt >= Pending.Size; }
    };

    // Candidates are the ASCII specials and every byte above 127, which the table then settles;
    // pane text has no CR, so LF stands in.
    static constexpr unsigned char CrByte = Src == ByteSource::PaneText ? '\n' : '\r';
    static constexpr const std::array<ByteClass, 256>& Class =
        ByteClasses[static_cast<std::size_t>(Src)];

    [[gnu::always_inline]] void Flush(Cursor& c) {
        FSink.Write(FBlock, static_cast<std::size_t>(c.W - FBlock));
        c.W = FBlock;
    }

    [[gnu::always_inline]] void Room(Cursor& c) {
        if (FBlock + sizeof(FBlock) - c.W < static_cast<std::ptrdiff_t>(StepRoom))
            Flush(c);
    }

    [[gnu::always_inline]] static void Put(Cursor& c, const Settled& e) {
        std::memcpy(c.W, e.Text, sizeof(e.Text));
        c.W += e.Size;
    }

    void PutRun(Cursor& c, const unsigned char* s, std::size_t size) {
        while (size > 0) {
            Room(c);
            const std::size_t take =
                std::min(size, static_cast<std::size_t>(FBlock + sizeof(FBlock) - c.W));
            std::memcpy(c.W, s, take);
            c.W += take;
            s += take;
            size -= take;
        }
    }

    [[gnu::always_inline]] static void PutFootnote(Cursor& c, unsigned char digit) {
        std::memcpy(c.W, SupOpen.data(), SupOpen.size());
        c.W[SupOpen.size()] = static_cast<char>(digit);
        std::memcpy(c.W + SupOpen.size() + 1, SupClose.data(), SupClose.size());
        c.W += FootnoteSize;
    }

    // A special byte at t[i] that settles from the table: its text, then past what it takes
    // along (the LF of a CR LF, a sequence's second byte, a footnote digit). After is the byte
    // after n1, taken by reference so that it is read only once the text is written: held in
    // a register across the writes it costs the fast scan more than the load.
    [[gnu::always_inline]] static void PutSettled(Cursor& c, std::size_t i, const Settled& e,
                                                  unsigned char b, unsigned char n1,
                                                  const unsigned char& after, bool two) {
        Put(c, e);
        const bool crLf = Src != ByteSource::PaneText && (b == '\r') & (n1 == '\n');
        const bool loneCr = Src != ByteSource::PaneText && (b == '\r') & (n1 != '\n');
        if constexpr (Src != ByteSource::PaneText) // pane text is read one to one
            c.Extra += e.Extra + loneCr;
        c.Pos = i + 1 + two + crLf;
        if (RaisesFootnote(b, n1, after)) {
            PutFootnote(c, n1);
            ++c.Pos;
        }
    }

    // The rule for the byte b followed by n1: a two-byte sequence of U+0080 to U+00FF as one.
    [[gnu::always_inline]] static const Settled& RuleFor(const Settled* settle,
                                                         const Settled* latin1, unsigned char b,
                                                         unsigned char n1, bool& two) {
        two = Src == ByteSource::Utf8 && (b == 0xC2 || b == 0xC3) && (n1 & 0xC0) == 0x80;
        return two ? latin1[ByteRules::Latin1Index(b, n1)] : settle[b];
    }

    // One bit per byte of t[at, at + MaskBytes) that may need work.
    static std::uint64_t Candidates64(const unsigned char* at) {
        std::uint64_t mask = 0;
        for (std::size_t k = 0; k < MaskBytes / Lane; ++k)
            mask |= static_cast<std::uint64_t>(bytes::Specials16(at + Lane * k, CrByte))
                    << (Lane * k);
        return mask;
    }

    // Plain text away from the end: one candidate mask per MaskBytes, and every special byte
    // in it settled from the table without a branch on its kind. Stops at a byte that needs
    // more (a tag, a reference, a long UTF-8 sequence) or near the end.
    [[gnu::always_inline]] void ScanPlain(Cursor& c) {
        // Locals: every byte written through c.W could alias a member as far as the compiler
        // knows, so members would be reloaded after each one.
        const unsigned char* const t = FText;
        const std::size_t n = FSize;
        const Settled* const settle = FSettle.data();
        const Settled* const latin1 = FRules.Latin1.data();
        for (std::size_t base = c.Pos; base + ScanReach <= n; base += MaskBytes) {
            const std::size_t from = c.Pos > base ? c.Pos - base : 0;
            std::uint64_t mask = Candidates64(t + base) & (~0ull << from);
            while (mask) {
                const std::size_t i = base + static_cast<std::size_t>(std::countr_zero(mask));
                // Read before anything is written: the compiler cannot tell the block from the
                // text.
                const unsigned char b = t[i];
                if (Class[b] == Plain) {
                    mask &= mask - 1;
                    continue;
                }
                const unsigned char n1 = t[i + 1];
                bool two = false;
                const Settled& e = RuleFor(settle, latin1, b, n1, two);
                if (!e.Simple)
                    return;
                const std::size_t run = i - c.Pos;
                Room(c);
                if (run <= ShortRun) {
                    std::memcpy(c.W, t + c.Pos, Lane);
                    std::memcpy(c.W + Lane, t + c.Pos + Lane, Lane);
                    c.W += run;
                } else {
                    PutRun(c, t + c.Pos, run);
                    Room(c);
                }
                PutSettled(c, i, e, b, n1, t[i + 2], two);
                const std::size_t done = c.Pos - base;
                mask = done >= MaskBytes ? 0 : mask & (~0ull << done);
            }
        }
    }

    // The first byte at or after pos that is not plain text (or the end).
    std::size_t NextSpecial(std::size_t pos) const {
        const unsigned char* const t = FText;
        while (pos + 2 * Lane <= FSize) {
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
        while (pos < FSize && Class[t[pos]] == Plain)
            ++pos;
        return pos;
    }

    [[gnu::always_inline]] void CopyToNextSpecial(Cursor& c) {
        const std::size_t next = NextSpecial(c.Pos);
        const std::size_t run = next - c.Pos;
        if (run > 0 && run <= Lane && c.Pos + Lane <= FSize) {
            Room(c);
            std::memcpy(c.W, FText + c.Pos, Lane);
            c.W += run;
        } else if (run > 0) {
            PutRun(c, FText + c.Pos, run);
        }
        c.Pos = next;
    }

    // The source byte at i, 0 past the end (which no rule looks for).
    [[gnu::always_inline]] unsigned char At(std::size_t i) const {
        return i < FSize ? FText[i] : 0;
    }

    // The special byte at the position, outside tags and references.
    [[gnu::always_inline]] void SettleSpecial(Cursor& c, States& st) {
        Room(c);
        const unsigned char b = FText[c.Pos];
        if (Class[b] == Lt) {
            OpenTag(c, st);
            return;
        }
        if (Class[b] == Amp) {
            OpenReference(c, st);
            return;
        }
        const unsigned char n1 = At(c.Pos + 1);
        bool two = false;
        const Settled& e = RuleFor(FSettle.data(), FRules.Latin1.data(), b, n1, two);
        if (e.Simple) {
            const unsigned char after = At(c.Pos + 2);
            PutSettled(c, c.Pos, e, b, n1, after, two);
        } else {
            PutUtf8Sequence(c);
        }
    }

    // A UTF-8 sequence the table has no entry for; "&#N;" passes as a reference the user typed.
    [[gnu::always_inline]] void PutUtf8Sequence(Cursor& c) {
        Unit u;
        DecodeUtf8Unit(FText + c.Pos, FSize - c.Pos, u);
        c.Pos += u.Consumed;
        c.Extra += static_cast<std::ptrdiff_t>(u.Size) - u.Consumed;
        if (u.Size > 1) {
            std::memcpy(c.W, u.Text, sizeof(u.Text));
            c.W += u.Size;
        } else {
            Put(c, FPaneSettle[static_cast<unsigned char>(u.Text[0])]);
        }
    }

    // The tag step on "<"; the entity step then looks at the next character in the same cycle.
    [[gnu::always_inline]] void OpenTag(Cursor& c, States& st) {
        st.InTag = true;
        *c.W++ = '<';
        ++c.Pos;
        char next;
        if (Current(c, st, next) && next == '&') {
            st.InEntity = true;
            *c.W++ = '&';
            Take(c, st);
        }
    }

    [[gnu::always_inline]] static void OpenReference(Cursor& c, States& st) {
        st.InEntity = true;
        *c.W++ = '&';
        ++c.Pos;
    }

    // The character at the scan, false at the end; Take moves past it.
    [[gnu::always_inline]] bool Current(Cursor& c, States& st, char& ch) {
        if (st.PendingAt < st.Pending.Size) {
            ch = st.Pending.Text[st.PendingAt];
            return true;
        }
        if (c.Pos >= FSize)
            return false;
        const unsigned char b = FText[c.Pos];
        const bool oneToOne = Src == ByteSource::PaneText ||
                              (b != '\r' && b != '\n' && (Src != ByteSource::Utf8 || b < 0x80));
        if (oneToOne) {
            ch = static_cast<char>(b);
            return true;
        }
        DecodeUnit(Src, FText + c.Pos, FSize - c.Pos, st.Pending);
        st.PendingAt = 0;
        c.Pos += st.Pending.Consumed;
        c.Extra += static_cast<std::ptrdiff_t>(st.Pending.Size) - st.Pending.Consumed;
        ch = st.Pending.Text[0];
        return true;
    }

    [[gnu::always_inline]] static void Take(Cursor& c, States& st) {
        if (st.PendingAt < st.Pending.Size)
            ++st.PendingAt;
        else
            ++c.Pos;
    }

    // The text step on a decoded character.
    [[gnu::always_inline]] void TextStep(Cursor& c, States& st, unsigned char ch) {
        Take(c, st);
        Put(c, FPaneSettle[ch]);
        // A "." is never part of a decoded unit, so the source bytes after it are its
        // neighbours in the pane (digits and blanks are one to one).
        if (ch == '.' && RaisesFootnote(ch, At(c.Pos), At(c.Pos + 1))) {
            PutFootnote(c, FText[c.Pos]);
            ++c.Pos;
        }
    }

    // A state is on, or a decoded unit is part read: one full cycle, step by step (tag end,
    // tag step, entity end, entity step, text step). False at the end.
    [[gnu::always_inline]] bool Cycle(Cursor& c, States& st) {
        Room(c);
        char ch;
        if (!Current(c, st, ch))
            return false;
        if (ch == '>' && st.InTag)
            st.InTag = false;
        if (ch == '<' || st.InTag) {
            st.InTag = true;
            Put(c, FRules.InTag[static_cast<unsigned char>(ch)]);
            Take(c, st);
            if (!Current(c, st, ch))
                return false;
        }
        if (ch == ';' && st.InEntity)
            st.InEntity = false;
        if (ch == '&' || st.InEntity) {
            st.InEntity = true;
            *c.W++ = ch;
            Take(c, st);
        }
        if (!st.InTag && !st.InEntity)
            TextStep(c, st, static_cast<unsigned char>(ch));
        return true;
    }

    const ByteRules& FRules;
    const std::array<Settled, 256>& FSettle;
    const std::array<Settled, 256>& FPaneSettle;
    const unsigned char* FText;
    std::size_t FSize;
    ByteSink& FSink;
    char FBlock[64 * 1024];
};

template <ByteSource Src> std::size_t Translate(std::string_view text, ByteSink& sink) {
    return std::make_unique<Translator<Src>>(text, sink)->Run();
}

} // namespace

std::size_t TranslateBodyTo(std::string_view text, ByteSink& sink) {
    return Translate<ByteSource::PaneText>(text, sink);
}

std::size_t TranslateFileBytesTo(std::string_view bytes, TextEncoding encoding, ByteSink& sink) {
    const ByteSource source = SourceFor(encoding);
    bytes = DropBom(bytes, source);
    return source == ByteSource::Utf8 ? Translate<ByteSource::Utf8>(bytes, sink)
                                      : Translate<ByteSource::Windows1252>(bytes, sink);
}

std::string FirstPaneLine(std::string_view bytes, TextEncoding encoding) {
    const ByteSource source = SourceFor(encoding);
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
