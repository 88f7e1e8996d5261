// Fuzzes the one-pass reading of a file: any bytes, read as the load rule finds them or forced
// to either encoding, must translate, give a page, a first line and an emptiness answer exactly
// as the pane text built the plain way does through the pane-text path.
#include "FuzzCheck.h"
#include "app/convert/MakePage.h"
#include "app/convert/TranslateBody.h"
#include "app/convert/TranslateFile.h"

#include "app/files/PaneTextOfFile.h"
#include "tests/support/SlicingSink.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace scrivlet;

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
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
