// Character translation. Outside tags and references a lookup table finds the next byte that
// needs work and the bytes before it are copied as one block; inside them the scan goes one
// step at a time, exactly in the order of its cycle (tag end, tag step, entity end, entity
// step, text step).
#include "app/convert/TranslateBody.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>

namespace scrivlet {

namespace {

enum ByteClass : unsigned char { Plain, At, Dot, Ref, Lf, Lt, Amp };

// Bytes written as "&#N;": accented letters, ß, æ and the currency signs ƒ ¢ £ ¥.
constexpr unsigned char ReferencedBytes[] = {
    131, 162, 163, 165, 196, 197, 198, 199, 201, 209, 214, 220, 223, 224, 225, 226, 228, 229, 230,
    231, 232, 233, 234, 235, 236, 237, 238, 239, 241, 242, 243, 244, 246, 249, 250, 251, 252, 255};

struct Tables {
    std::array<ByteClass, 256> Class{};
    std::array<std::string, 256> Reference;

    Tables() {
        Class['@'] = At;
        Class['.'] = Dot;
        Class['\n'] = Lf;
        Class['<'] = Lt;
        Class['&'] = Amp;
        for (const unsigned char b : ReferencedBytes) {
            Class[b] = Ref;
            const unsigned codePoint = b == 131 ? 402 : b; // ƒ is U+0192
            Reference[b] = "&#" + std::to_string(codePoint) + ";";
        }
    }
};

const Tables& GetTables() {
    static const Tables tables;
    return tables;
}

// Collects output in a fixed block and hands it on when full, so the hot loop writes through a
// plain pointer.
class OutBuffer {
public:
    explicit OutBuffer(ByteSink& sink) : Sink(sink) {}
    ~OutBuffer() { Flush(); }

    // Room for the next pieces; flushes when the block is full.
    void Reserve(std::size_t n) {
        if (Used + n > sizeof(Block))
            Flush();
    }
    void Put(char c) { Block[Used++] = c; }
    void Put(const char* data, std::size_t size) {
        std::memcpy(Block + Used, data, size);
        Used += size;
    }
    void PutLiteral(std::string_view s) {
        Reserve(s.size());
        Put(s.data(), s.size());
    }
    // Long runs of plain text go straight through.
    void PutRun(const char* data, std::size_t size) {
        if (size > sizeof(Block) / 2) {
            Flush();
            Sink.Write(data, size);
            return;
        }
        Reserve(size);
        Put(data, size);
    }
    void Flush() {
        if (Used) {
            Sink.Write(Block, Used);
            Used = 0;
        }
    }

private:
    ByteSink& Sink;
    std::size_t Used = 0;
    char Block[64 * 1024];
};

class Translator {
public:
    Translator(std::string_view text, ByteSink& sink)
        : T(GetTables()), Text(text.data()), N(text.size()), Out(sink) {}

    void Run() {
        while (Pos < N) {
            if (!InTag && !InEntity)
                PlainStretch();
            else
                StateCycle();
        }
    }

private:
    unsigned char At(std::size_t i) const { return static_cast<unsigned char>(Text[i]); }

    // Both states off: copy ordinary bytes in one block, then do one cycle for the byte that
    // stopped the block.
    void PlainStretch() {
        const std::size_t start = Pos;
        while (Pos < N && T.Class[At(Pos)] == Plain)
            ++Pos;
        if (Pos > start)
            Out.PutRun(Text + start, Pos - start);
        if (Pos >= N)
            return;
        switch (T.Class[At(Pos)]) {
        case Lt:
            // Tag step, then the entity step looks at the next byte in the same cycle.
            InTag = true;
            Out.PutLiteral("<");
            ++Pos;
            if (Pos < N && Text[Pos] == '&') {
                InEntity = true;
                Out.PutLiteral("&");
                ++Pos;
            }
            break;
        case Amp:
            InEntity = true;
            Out.PutLiteral("&");
            ++Pos;
            break;
        default:
            TextStep();
        }
    }

    // One full cycle while a state is on.
    void StateCycle() {
        char c = Text[Pos];
        if (c == '>' && InTag)
            InTag = false;
        if (c == '<' || InTag) {
            InTag = true;
            TagForm(c);
            ++Pos;
            if (Pos >= N)
                return;
            c = Text[Pos];
        }
        if (c == ';' && InEntity)
            InEntity = false;
        if (c == '&' || InEntity) {
            InEntity = true;
            Out.Reserve(1);
            Out.Put(c);
            ++Pos;
        }
        if (InTag || InEntity)
            return;
        TextStep();
    }

    void TagForm(char c) {
        if (c == '@')
            Out.PutLiteral("&#64;");
        else if (c == '.')
            Out.PutLiteral("&#46;");
        else {
            Out.Reserve(1);
            Out.Put(c);
        }
    }

    // The text rules for the byte at Pos; both states are off.
    void TextStep() {
        const unsigned char c = At(Pos);
        Out.Reserve(32); // the longest is "&#46;<sup>N</sup>"
        if (c == '@') {
            Out.Put("&#64;", 5);
        } else if (c == '.') {
            Out.Put("&#46;", 5);
            // A digit after a "." is read by the text step too, so its footnote test can be
            // done here: the digit must be followed by a blank.
            if (Pos + 2 < N && At(Pos + 1) >= '1' && At(Pos + 1) <= '9' && At(Pos + 2) == ' ') {
                Out.Put("<sup>", 5);
                Out.Put(Text[Pos + 1]);
                Out.Put("</sup>", 6);
                ++Pos;
            }
        } else if (c >= '1' && c <= '9' && Pos > 0 && Pos + 1 < N && At(Pos - 1) == '.' &&
                   At(Pos + 1) == ' ') {
            Out.Put("<sup>", 5);
            Out.Put(static_cast<char>(c));
            Out.Put("</sup>", 6);
        } else if (T.Class[c] == Ref) {
            Out.Put(T.Reference[c].data(), T.Reference[c].size());
        } else if (c == '\n') {
            Out.Put("\n<P>\r\n", 6);
        } else {
            Out.Put(static_cast<char>(c));
        }
        ++Pos;
    }

    const Tables& T;
    const char* Text;
    std::size_t N;
    std::size_t Pos = 0;
    bool InTag = false;
    bool InEntity = false;
    OutBuffer Out;
};

} // namespace

std::size_t TranslateBodyTo(std::string_view text, ByteSink& sink) {
    auto translator = std::make_unique<Translator>(text, sink);
    translator->Run();
    return text.size();
}

TranslatedBody TranslateBody(std::string_view text) {
    TranslatedBody result;
    // Prose grows by a few per cent; room for half again means one allocation in practice.
    result.Body.reserve(text.size() + text.size() / 2 + 256);
    StringSink sink(result.Body);
    result.Count = TranslateBodyTo(text, sink);
    return result;
}

} // namespace scrivlet
