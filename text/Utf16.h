// UTF-16 of either byte order, checked and turned into UTF-8 in one pass: the form the
// converter reads, so a UTF-16 file costs one quick sweep more than a UTF-8 one.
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

// How far the decoder reads between two calls of its Consumed callback.
inline constexpr std::size_t Utf16ReleaseStep = std::size_t(1) << 20;

// Appends the text of Units (no byte-order mark) to Out as UTF-8; on a fault Out is emptied.
// Consumed, when given, is told every Utf16ReleaseStep bytes how far Units has been read, so
// the caller can give that memory back while the text grows.
Utf16Check DecodeUtf16ToUtf8(std::string_view units, bool bigEndian, std::string& out,
                             const std::function<void(std::size_t)>& consumed = {});

} // namespace scrivlet
