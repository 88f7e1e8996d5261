// The one rule for a file's bytes, shared by the window, the conversion and the page check.
#include "app/files/FileTextRule.h"

#include "app/files/FileBytesCheck.h"
#include "app/files/NamedEncoding.h"
#include "app/files/RefusalText.h"

namespace scrivlet {

FileText ReadFileText(const FileBytes& file, const std::string& encoding) {
    FileText text;
    const std::string_view bytes = file.Bytes;
    if (!encoding.empty()) {
        NamedDecoding decoded = DecodeNamedEncoding(bytes, encoding);
        text.Refusal = std::move(decoded.Error);
        text.Storage = std::move(decoded.Utf8);
        text.Decoded = true;
        text.Encoding = TextEncoding::Utf8;
        return text;
    }
    const bool inPieces = HasUtf16Mark(bytes) && file.ReadAt;
    CheckedFileBytes checked = inPieces ? CheckUtf16InPieces(bytes.size(), bytes[0] == '\xFE',
                                                             file.ReadAt, Utf16Into::Windows1252)
                                        : CheckFileBytes(bytes, file.Consumed);
    if (checked.Refusal != FileBytesRefusal::None) {
        text.Refusal = RefusalText(checked);
        return text;
    }
    text.Decoded = text.Utf16 = checked.Utf16;
    text.BigEndian = checked.BigEndian;
    if (text.Decoded)
        text.Storage = std::move(checked.Text);
    text.Encoding = inPieces ? TextEncoding::Windows1252 : DetectEncoding(text.Text(bytes));
    // Decoded text is what it is: only a file's own bytes may be another code page.
    if (!text.Decoded && text.Encoding == TextEncoding::Windows1252)
        text.Hint = HintForWindows1252(bytes);
    return text;
}

} // namespace scrivlet
