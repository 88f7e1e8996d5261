// Between the three forms a page's text takes; the other headers that handle one of them
// point here.
//  - Pane text: Unicode, as the panes hold it (QString); PaneText gives it with CR LF breaks.
//  - Converter bytes: Windows-1252 with CR LF breaks, a character the code page lacks as
//    "&#N;"; what the converter, Check Page and the command core read and write.
//  - File bytes: what a file holds, in the page's TextEncoding (Windows-1252, UTF-8 or UTF-16
//    with its mark), line breaks as CR LF.
#pragma once

#include "app/convert/ByteSink.h"
#include "app/files/FileBytesCheck.h"
#include "app/files/FileTextRule.h"
#include "app/files/TextEncoding.h"

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

namespace scrivlet {

// Each byte one character; CR LF (and a lone CR or LF) one line break.
QString PaneFromBytes(std::string_view bytes);

// PaneFromBytes for bytes that come in pieces (a CR LF may fall across two).
class PaneTextSink : public ByteSink {
public:
    explicit PaneTextSink(qsizetype expectedSize = 0);
    void Write(const char* data, std::size_t size) override;
    QString Take() { return std::move(FText); }

private:
    QString FText;
    bool FAfterCr = false;
};

// Line breaks as CR LF; a character the code page cannot hold as "&#N;".
std::string BytesFromPane(const QString& text);

// UTF-8 with CR LF line breaks.
QByteArray Utf8FromPane(const QString& text);

// The bytes of a file holding the pane's text in Encoding, line breaks as CR LF; UTF-16 starts
// with its byte-order mark.
QByteArray FileBytesFromPane(const QString& text, TextEncoding encoding);

// The pane text of a loaded file: UTF-8 or Windows-1252 by the encoding rule, line breaks
// normalised. Bytes that CheckFileBytes refuses must not come here; UTF-16 is decoded.
QString PaneFromFileBytes(const QByteArray& bytes, TextEncoding* detected = nullptr);
// The same for bytes that CheckFileBytes has already accepted, so UTF-16 is decoded once.
QString PaneFromFileBytes(const QByteArray& bytes, const CheckedFileBytes& checked,
                          TextEncoding* detected);

// A loaded file as the window takes it, by the rule the tool follows too (ReadFileText).
struct PaneFile {
    QString Refusal; // why the bytes are not text, as it follows "FILE: "; empty when they are
    QString Text;
    TextEncoding Encoding = TextEncoding::Windows1252; // as the page is written back
    EncodingHint Hint;
};

// EncodingName: the code page the user named, or empty for the load rule. A text read in a
// named code page is written back as UTF-8.
PaneFile PaneFromFile(const QByteArray& bytes, const QString& encodingName);

} // namespace scrivlet
