// The load check: UTF-16 decoded, NUL bytes refused.
#include "app/files/FileBytesCheck.h"

#include <algorithm>
#include <cstring>

namespace scrivlet {

bool HasUtf16Mark(std::string_view bytes) {
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

namespace {

constexpr std::size_t MarkSize = 2;
// The pieces a UTF-16 file is read in: the buffer stays in the processor's cache.
constexpr std::size_t PieceSize = std::size_t(256) * 1024;

// For UTF-8 the text opens with the UTF-8 byte order mark, and the decoded text goes behind it;
// for another target it starts empty.
CheckedFileBytes Utf16Start(bool bigEndian, Utf16Into into = Utf16Into::Utf8) {
    CheckedFileBytes result;
    result.Utf16 = true;
    result.BigEndian = bigEndian;
    if (into == Utf16Into::Utf8)
        result.Text = "\xEF\xBB\xBF";
    return result;
}

CheckedFileBytes Refused(CheckedFileBytes result, const Utf16Check& check) {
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
    // The check counts from behind the mark, the result from the start of the file: a fault at 10
    // is reported at 12.
    result.Offset = check.Offset + MarkSize;
    return result;
}

} // namespace

CheckedFileBytes
CheckUtf16InPieces(std::size_t total, bool bigEndian,
                   const std::function<std::size_t(std::size_t, char*, std::size_t)>& read,
                   Utf16Into into) {
    // Total counts the mark too and must be at least 2, since the unsigned subtraction of MarkSize
    // would wrap otherwise. Read is given a file offset, a destination and the most bytes it may
    // put there.
    CheckedFileBytes result = Utf16Start(bigEndian, into);
    // Odd first, as when the bytes are held whole: the same file gets the same message.
    if (total % 2 != 0) {
        result.Text.clear();
        // Points at the lone last byte: a total of 7 gives 4 here, and Refused adds the mark's 2
        // to make offset 6.
        return Refused(std::move(result), {Utf16Fault::OddLength, total - 1 - MarkSize});
    }
    Utf16Pieces pieces(bigEndian, total - MarkSize, result.Text, into);
    // Room for the piece and what the last one left: half a surrogate pair, or an odd byte.
    std::string buffer(PieceSize + 4, '\0');
    // At is the file offset of the next read; kept counts the undecoded bytes waiting at the front
    // of the buffer.
    std::size_t at = MarkSize, kept = 0;
    for (;;) {
        // New bytes go right behind the kept ones. A short read only makes a smaller piece, but a
        // read of 0 ends the loop even before total, so a file that shrinks meanwhile cannot keep
        // it running.
        const std::size_t got =
            at < total ? read(at, buffer.data() + kept, std::min(PieceSize, total - at)) : 0;
        at += got;
        const bool last = got == 0 || at >= total;
        const std::size_t have = kept + got;
        const std::size_t taken = pieces.Feed({buffer.data(), have}, last);
        if (last || pieces.Result().Fault != Utf16Fault::None)
            break;
        kept = have - taken;
        // The rest moves to the front so that a pair split between two reads is whole in the next
        // piece; memmove, as the two ranges may overlap.
        std::memmove(buffer.data(), buffer.data() + taken, kept);
    }
    return Refused(std::move(result), pieces.Result());
}

CheckedFileBytes CheckFileBytes(std::string_view bytes,
                                const std::function<void(std::size_t)>& consumed) {
    if (HasUtf16Mark(bytes)) {
        CheckedFileBytes result = Utf16Start(bytes[0] == '\xFE');
        // Progress is shifted by the mark as well, so consumed hears file offsets. It is called in
        // this branch only.
        const Utf16Check check =
            DecodeUtf16ToUtf8(bytes.substr(MarkSize), result.BigEndian, result.Text,
                              consumed ? [&](std::size_t at) { consumed(at + MarkSize); }
                                       : std::function<void(std::size_t)>());
        return Refused(std::move(result), check);
    }
    CheckedFileBytes result;
    // Without a mark nothing is decoded or copied: Text stays empty, and the result says only
    // whether a NUL was found and where the first one is.
    if (const void* nul = std::memchr(bytes.data(), '\0', bytes.size())) {
        result.Refusal = FileBytesRefusal::HoldsNul;
        result.Offset = static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data());
    }
    return result;
}

} // namespace scrivlet
