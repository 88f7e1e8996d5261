// A document written as a file: straight from its raw text, a piece at a time.
#include "app/panes/qt/DocumentFile.h"

#include "app/panes/qt/PaneBytes.h"
#include "app/panes/qt/PaneCodec.h"
#include "app/panes/qt/PaneText.h"
#include "app/panes/qt/WholeFile.h"

#include <QTextDocument>

#include <vector>

namespace scrivlet {

namespace {

// A fixed buffer handed to the file whenever it is full.
class FileRoom final : public ByteRoom {
public:
    explicit FileRoom(const WriteBytes& write) : FWrite(write), FBuffer(1 << 20) {
        At = FBuffer.data();
        End = FBuffer.data() + FBuffer.size();
    }
    bool Grow(std::size_t) override { return Flush(); }
    bool Flush() {
        const qint64 size = At - FBuffer.data();
        At = FBuffer.data();
        return size == 0 || FWrite(FBuffer.data(), size);
    }

private:
    const WriteBytes& FWrite;
    std::vector<char> FBuffer;
};

} // namespace

QString WriteDocumentFile(const QString& fileName, const QTextDocument& document,
                          TextEncoding encoding) {
    if (encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE)
        return WriteWholeFile(fileName, FileBytesFromPane(PaneText(document), encoding));
    // The raw text keeps what toPlainText() would alter (non-breaking spaces); its block
    // separators are the line breaks.
    const QString raw = document.toRawText();
    return WriteWholeFileInPieces(fileName, [&](const WriteBytes& write) {
        FileRoom room(write);
        const bool encoded = encoding == TextEncoding::Utf8 ? EncodeUtf8(raw, true, room)
                                                            : EncodeWindows1252(raw, room);
        return encoded && room.Flush();
    });
}

} // namespace scrivlet
