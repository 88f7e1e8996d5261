// Fuzzes the one-pass reading of a file: any bytes, read as the load rule finds them or forced
// to either encoding, must translate, give a page, a first line and an emptiness answer exactly
// as the pane text built the plain way does through the pane-text path. The same bytes read as
// UTF-16 of either order must give iconv's text, refused at the first unit iconv refuses or
// the first U+0000, and read in pieces of a few bytes the same as held whole (and, read into
// Windows-1252, the same translation).
#include "FuzzCheck.h"
#include "app/convert/MakePage.h"
#include "app/convert/TranslateBody.h"
#include "app/convert/TranslateFile.h"

#include "app/files/FileBytesCheck.h"
#include "app/files/PaneTextOfFile.h"
#include "tests/support/SlicingSink.h"
#include "text/Utf16.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iconv.h>
#include <string>

using namespace scrivlet;
using fuzz::Check;

namespace {

void CheckUtf16Pieces(const std::string& bytes, bool big, std::size_t step) {
    const std::string file = (big ? "\xFE\xFF" : "\xFF\xFE") + bytes;
    const CheckedFileBytes whole = CheckFileBytes(file);
    const auto reader = [&](std::size_t most) {
        return [&file, most](std::size_t at, char* to, std::size_t size) {
            const std::size_t n = std::min({size, most, file.size() - at});
            std::copy_n(file.data() + at, n, to);
            return n;
        };
    };
    const CheckedFileBytes pieces = CheckUtf16InPieces(file.size(), big, reader(step));
    Check(pieces.Refusal == whole.Refusal && pieces.Offset == whole.Offset &&
          pieces.Text == whole.Text);
    // Into Windows-1252 with references, in pieces and in one (where the widest step runs): the
    // same refusal, and the same translation.
    for (const std::size_t most : {step, file.size()}) {
        const CheckedFileBytes narrow =
            CheckUtf16InPieces(file.size(), big, reader(most), Utf16Into::Windows1252);
        Check(narrow.Refusal == whole.Refusal && narrow.Offset == whole.Offset);
        if (whole.Refusal != FileBytesRefusal::None)
            return;
        std::string fromNarrow, fromUtf8;
        SlicingSink narrowSink(fromNarrow), utf8Sink(fromUtf8);
        Check(TranslateFileBytesTo(narrow.Text, TextEncoding::Windows1252, narrowSink) ==
              TranslateFileBytesTo(whole.Text, TextEncoding::Utf8, utf8Sink));
        Check(fromNarrow == fromUtf8);
    }
}

void CheckUtf16(const std::string& bytes, bool big) {
    std::string out = "x";
    const Utf16Check check = DecodeUtf16ToUtf8(bytes, big, out);
    if (bytes.size() % 2 != 0) {
        Check(check.Fault == Utf16Fault::OddLength && check.Offset == bytes.size() - 1 &&
              out.empty());
        return;
    }
    const iconv_t cd = iconv_open("UTF-8", big ? "UTF-16BE" : "UTF-16LE");
    std::string want(bytes.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    char* o = want.data();
    std::size_t inLeft = bytes.size(), outLeft = want.size();
    const bool refused = iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<std::size_t>(-1);
    iconv_close(cd);
    want.resize(want.size() - outLeft);
    // iconv passes U+0000 through; up to where it stopped, the first one is the fault.
    if (const std::size_t nul = want.find('\0'); nul != std::string::npos) {
        std::size_t units = 0;
        for (std::size_t k = 0; k < nul; ++k) {
            const auto c = static_cast<unsigned char>(want[k]);
            units += c >= 0xF0 ? 2 : (c & 0xC0) != 0x80 ? 1 : 0;
        }
        Check(check.Fault == Utf16Fault::HoldsNul && check.Offset == 2 * units && out.empty());
    } else if (refused) {
        Check(check.Fault == Utf16Fault::UnpairedSurrogate &&
              check.Offset == static_cast<std::size_t>(in - bytes.data()) && out.empty());
    } else {
        Check(check.Fault == Utf16Fault::None && out == "x" + want);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    CheckUtf16(bytes, data[0] & 1);
    CheckUtf16Pieces(bytes, data[0] & 1, 1 + data[0] % 7);
    const TextEncoding encoding = data[0] % 3 == 0   ? DetectEncoding(bytes)
                                  : data[0] % 3 == 1 ? TextEncoding::Windows1252
                                                     : TextEncoding::Utf8;
    const std::string pane =
        NormalizeLineBreaks(encoding == TextEncoding::Utf8 ? Utf8ToWin1252(bytes) : bytes);

    std::string fromFile, fromPane;
    SlicingSink fileSink(fromFile), paneSink(fromPane);
    Check(TranslateFileBytesTo(bytes, encoding, fileSink) == pane.size());
    Check(TranslateBodyTo(pane, paneSink) == pane.size());
    Check(fromFile == fromPane);

    Check(FirstPaneLine(bytes, encoding) == pane.substr(0, pane.find("\r\n")));
    Check(PaneTextIsEmpty(bytes, encoding) == pane.empty());

    std::string page;
    SlicingSink pageSink(page);
    const bool written = WriteWebPageFromFile(bytes, encoding, pageSink);
    Check(written == !pane.empty());
    Check(written ? page == WebPageFor(pane) : page.empty());
    return 0;
}
