// The encoding rule of loaded files.
#include "app/files/TextEncoding.h"

#include "text/ByteSearch.h"

namespace scrivlet {

TextEncoding DetectEncoding(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return TextEncoding::Utf8;
    // One pass: up to the first byte above 127 nothing can be invalid.
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t first = bytes::FirstHigh(s, bytes.size());
    return first < bytes.size() && bytes::ValidUtf8(s + first, bytes.size() - first)
               ? TextEncoding::Utf8
               : TextEncoding::Windows1252;
}

} // namespace scrivlet
