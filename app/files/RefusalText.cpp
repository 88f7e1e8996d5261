// The words of a refused file.
#include "app/files/RefusalText.h"

namespace scrivlet {

// Puts a refusal into words, naming the byte order for UTF-16 and adding the offset, counted from
// 0, only for an unpaired surrogate or U+0000. None gives an empty string, so an empty result
// means the bytes were accepted.
std::string RefusalText(const CheckedFileBytes& checked) {
    const std::string order = checked.BigEndian ? "UTF-16 big endian" : "UTF-16 little endian";
    const std::string at = " at byte " + std::to_string(checked.Offset);
    switch (checked.Refusal) {
    case FileBytesRefusal::None:
        return {};
    case FileBytesRefusal::HoldsNul:
        return "not a text file (it holds NUL bytes)";
    case FileBytesRefusal::Utf16OddLength:
        return "not valid " + order + " (an odd number of bytes)";
    case FileBytesRefusal::Utf16UnpairedSurrogate:
        return "not valid " + order + " (an unpaired surrogate" + at + ")";
    case FileBytesRefusal::Utf16HoldsNul:
        return "not a text file (its " + order + " holds U+0000" + at + ")";
    }
    return {};
}

} // namespace scrivlet
