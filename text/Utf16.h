// UTF-16 of either byte order, checked and turned into UTF-8 (or the pane text's Windows-1252)
// in one pass: a form the converter reads, so a UTF-16 file costs one quick sweep more than a
// UTF-8 one.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace scrivlet {

enum class Utf16Fault { None, OddLength, UnpairedSurrogate, HoldsNul };

struct Utf16Check {
    Utf16Fault Fault = Utf16Fault::None;
    std::size_t Offset = 0; // in Units, of the first byte at fault
};

// What the decoded text is written as: UTF-8, or Windows-1252 with every character the code
// page lacks as "&#N;", the form pane text takes (and the converter reads fastest).
enum class Utf16Into { Utf8, Windows1252 };

// How far the decoder reads between two calls of its Consumed callback.
inline constexpr std::size_t Utf16ReleaseStep = std::size_t(1) << 20;

// Appends the text of Units (no byte-order mark) to Out as UTF-8; on a fault Out is emptied.
// Consumed, when given, is told every Utf16ReleaseStep bytes how far Units has been read, so
// the caller can give that memory back while the text grows.
Utf16Check DecodeUtf16ToUtf8(std::string_view units, bool bigEndian, std::string& out,
                             const std::function<void(std::size_t)>& consumed = {});

// The same for a text that arrives in pieces, such as a file read a piece at a time into one
// small buffer, which is faster than reading it through a mapping and holds none of it.
class Utf16Pieces {
public:
    // Total: the size of the whole text in bytes (no mark), so Out's room is reserved once.
    // An odd Total is the caller's to refuse first, as DecodeUtf16ToUtf8 does.
    Utf16Pieces(bool bigEndian, std::size_t total, std::string& out,
                Utf16Into into = Utf16Into::Utf8);

    // Decodes the whole units at the front of Piece, which goes on where the last piece was
    // taken up to. A high surrogate at its end (or an odd byte) waits for the next piece
    // unless Last. Returns how many bytes of Piece were taken; the rest must start the next.
    // After a fault nothing more is taken and Out is empty.
    std::size_t Feed(std::string_view piece, bool last);

    const Utf16Check& Result() const { return FCheck; }

private:
    bool FBig;
    Utf16Into FInto;
    std::string& FOut;
    std::size_t FOffset = 0; // bytes of the text taken so far
    Utf16Check FCheck;
};

} // namespace scrivlet
