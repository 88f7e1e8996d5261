// The load check: UTF-16 decoded to UTF-8, NUL bytes refused.
#include "app/files/FileBytesCheck.h"

#include "text/Utf16.h"

#include <cstring>

namespace scrivlet {

bool HasUtf16Mark(std::string_view bytes) {
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

CheckedFileBytes CheckFileBytes(std::string_view bytes,
                                const std::function<void(std::size_t)>& consumed) {
    CheckedFileBytes result;
    if (HasUtf16Mark(bytes)) {
        constexpr std::size_t MarkSize = 2;
        result.Utf16 = true;
        result.BigEndian = bytes[0] == '\xFE';
        result.Utf8 = "\xEF\xBB\xBF";
        const Utf16Check check =
            DecodeUtf16ToUtf8(bytes.substr(MarkSize), result.BigEndian, result.Utf8,
                              consumed ? [&](std::size_t at) { consumed(at + MarkSize); }
                                       : std::function<void(std::size_t)>());
        switch (check.Fault) {
        case Utf16Fault::None:
            return result;
        case Utf16Fault::OddLength:
            result.Refusal = FileBytesRefusal::Utf16OddLength;
            break;
        case Utf16Fault::UnpairedSurrogate:
            result.Refusal = FileBytesRefusal::Utf16UnpairedSurrogate;
            break;
        case Utf16Fault::HoldsNul:
            result.Refusal = FileBytesRefusal::Utf16HoldsNul;
            break;
        }
        result.Offset = check.Offset + MarkSize;
        return result;
    }
    if (const void* nul = std::memchr(bytes.data(), '\0', bytes.size())) {
        result.Refusal = FileBytesRefusal::HoldsNul;
        result.Offset = static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data());
    }
    return result;
}

} // namespace scrivlet
