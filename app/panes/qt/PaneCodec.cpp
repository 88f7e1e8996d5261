// Conversions between pane text and bytes.
#include "app/panes/qt/PaneCodec.h"

#include "app/panes/qt/PaneBytes.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include "text/ByteSearch.h"
#include "text/HugePages.h"
#include "text/Utf8.h"
#include "text/Windows1252.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace scrivlet {

namespace {

// UTF-8 as it stands: a U+FEFF at its start is a character here, the mark is gone already.
QString DecodeUtf8(QByteArrayView utf8) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(utf8);
}

// The load rule's reading of bytes after a UTF-8 mark that are not UTF-8 throughout: each
// byte of a sequence that is not valid stands for its Windows-1252 character, as the converter
// reads it.
QString DecodeUtf8OrWindows1252(QByteArrayView bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = static_cast<std::size_t>(bytes.size());
    if (bytes::ValidUtf8(s, n))
        return DecodeUtf8(bytes);
    QString text;
    text.reserve(bytes.size());
    std::size_t run = 0; // start of the valid stretch not yet decoded
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        const std::size_t length = c < 0x80                 ? 1
                                   : c >= 0xC2 && c <= 0xDF ? 2
                                   : c >= 0xE0 && c <= 0xEF ? 3
                                   : c >= 0xF0 && c <= 0xF4 ? 4
                                                            : 0;
        if (length > 0 && length <= n - i && bytes::ValidUtf8(s + i, length)) {
            i += length;
            continue;
        }
        text +=
            DecodeUtf8(bytes.sliced(static_cast<qsizetype>(run), static_cast<qsizetype>(i - run)));
        text += QChar(Win1252ToUnicode(c));
        run = ++i;
    }
    text += DecodeUtf8(bytes.sliced(static_cast<qsizetype>(run)));
    return text;
}

// Well-formed UTF-8 to pane text in one pass, CR LF and a lone CR made LF on the way, into room
// made once: never more UTF-16 units than bytes.
QString PaneFromValidUtf8(QByteArrayView utf8) {
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = s + utf8.size();
    QString text;
    text.reserve(utf8.size());
    AdviseHugePages(text.data(), static_cast<std::size_t>(text.capacity()) * 2);
    text.resize(utf8.size());
    char16_t* d = reinterpret_cast<char16_t*>(text.data());
    char16_t* const start = d;
    while (s < end) {
        if (end - s >= 16 && bytes::WidenAscii16(s, d)) {
            d += 16;
            s += 16;
            continue;
        }
        const unsigned char b = *s;
        if (b == '\r') {
            *d++ = u'\n';
            s += end - s >= 2 && s[1] == '\n' ? 2 : 1;
        } else if (b < 0x80) {
            *d++ = b;
            ++s;
        } else {
            char32_t cp = 0;
            s += scrivlet::DecodeUtf8(s, static_cast<std::size_t>(end - s), cp);
            if (cp >= 0x10000) {
                *d++ = QChar::highSurrogate(cp);
                *d++ = QChar::lowSurrogate(cp);
            } else {
                *d++ = static_cast<char16_t>(cp);
            }
        }
    }
    text.truncate(d - start);
    return text;
}

// CR LF and a lone CR made LF, in place: the text only shrinks.
QString NormalizeBreaks(QString text) {
    qsizetype at = text.indexOf(QLatin1Char('\r'));
    if (at < 0)
        return text;
    QChar* const d = text.data();
    const qsizetype n = text.size();
    qsizetype out = at;
    while (at < n) {
        const qsizetype cr = text.indexOf(QLatin1Char('\r'), at);
        const qsizetype end = cr < 0 ? n : cr;
        std::copy(d + at, d + end, d + out);
        out += end - at;
        if (cr < 0)
            break;
        d[out++] = QLatin1Char('\n');
        at = cr + 1 < n && d[cr + 1] == QLatin1Char('\n') ? cr + 2 : cr + 1;
    }
    text.truncate(out);
    return text;
}

} // namespace

PaneTextSink::PaneTextSink(qsizetype expectedSize) {
    FText.reserve(expectedSize);
    AdviseHugePages(FText.data(), static_cast<std::size_t>(FText.capacity()) * 2);
}

void PaneTextSink::Write(const char* data, std::size_t size) {
    static const auto table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[b] = Win1252ToUnicode(static_cast<unsigned char>(b));
        return t;
    }();
    const qsizetype used = FText.size();
    // Grow geometrically: resize() alone would reallocate to the exact size every time.
    if (FText.capacity() < used + static_cast<qsizetype>(size))
        FText.reserve(std::max(used + static_cast<qsizetype>(size), 2 * FText.capacity()));
    FText.resize(used + static_cast<qsizetype>(size));
    char16_t* d = reinterpret_cast<char16_t*>(FText.data()) + used;
    char16_t* const start = d;
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    const auto* const end = s + size;
    bool afterCr = FAfterCr;
    while (s < end) {
        // Sixteen bytes at a time while they are ASCII without line breaks.
        if (end - s >= 16 && bytes::WidenAscii16(s, d)) {
            d += 16;
            s += 16;
            afterCr = false;
            continue;
        }
        const unsigned char b = *s++;
        if (b == '\n' && afterCr) {
            afterCr = false; // the LF of a CR LF pair: the CR gave the break
            continue;
        }
        afterCr = b == '\r';
        *d++ = afterCr ? u'\n' : table[b];
    }
    FAfterCr = afterCr;
    FText.truncate(used + (d - start));
}

QString PaneFromBytes(std::string_view bytes) {
    PaneTextSink sink(static_cast<qsizetype>(bytes.size()));
    sink.Write(bytes.data(), bytes.size());
    return sink.Take();
}

namespace {

// Room in a byte string that doubles when full; Take cuts it to what was written.
template <class Bytes> class GrowingRoom final : public ByteRoom {
public:
    explicit GrowingRoom(qsizetype expected) {
        FBytes.reserve(static_cast<decltype(FBytes.size())>(expected));
        AdviseHugePages(FBytes.data(), static_cast<std::size_t>(FBytes.capacity()));
        FBytes.resize(static_cast<decltype(FBytes.size())>(expected));
        At = FBytes.data();
        End = At + FBytes.size();
    }
    bool Grow(std::size_t bytes) override {
        const auto used = At - FBytes.data();
        FBytes.resize(std::max<decltype(FBytes.size())>(
            FBytes.size() * 2, static_cast<decltype(FBytes.size())>(used + bytes + 64)));
        At = FBytes.data() + used;
        End = FBytes.data() + FBytes.size();
        return true;
    }
    Bytes Take() {
        FBytes.resize(static_cast<decltype(FBytes.size())>(At - FBytes.data()));
        return std::move(FBytes);
    }

private:
    Bytes FBytes;
};

} // namespace

std::string BytesFromPane(const QString& text) {
    // One byte a character, more only for a CR LF or "&#N;".
    GrowingRoom<std::string> room(text.size() + text.size() / 16 + 64);
    EncodeWindows1252(text, room);
    return room.Take();
}

QByteArray Utf8FromPane(const QString& text) {
    GrowingRoom<QByteArray> room(text.size() + text.size() / 8 + 64);
    EncodeUtf8(text, false, room);
    return room.Take();
}

QByteArray FileBytesFromPane(const QString& text, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return Utf8FromPane(text);
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        QStringEncoder encoder(encoding == TextEncoding::Utf16LE ? QStringConverter::Utf16LE
                                                                 : QStringConverter::Utf16BE,
                               QStringConverter::Flag::WriteBom);
        return encoder(QString::fromUtf8(Utf8FromPane(text)));
    }
    case TextEncoding::Windows1252:
        break;
    }
    return QByteArray::fromStdString(BytesFromPane(text));
}

QString PaneFromFileBytes(const QByteArray& bytes, TextEncoding* detected) {
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return PaneFromFileBytes(bytes, HasUtf16Mark(view) ? CheckFileBytes(view) : CheckedFileBytes{},
                             detected);
}

PaneFile PaneFromFile(const QByteArray& bytes, const QString& encodingName) {
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    FileText read = ReadFileText(FileBytes{view, {}, {}}, encodingName.toStdString());
    PaneFile file;
    if (!read.Refusal.empty()) {
        file.Refusal = QString::fromStdString(read.Refusal);
        return file;
    }
    file.Hint = std::move(read.Hint);
    if (!encodingName.isEmpty()) {
        file.Text = PaneFromFileBytes(QByteArray::fromStdString(read.Storage));
        file.Encoding = TextEncoding::Utf8;
        return file;
    }
    CheckedFileBytes checked;
    checked.Utf16 = read.Utf16;
    checked.BigEndian = read.BigEndian;
    checked.Text = std::move(read.Storage);
    file.Text = PaneFromFileBytes(bytes, checked, &file.Encoding);
    return file;
}

QString PaneFromFileBytes(const QByteArray& bytes, const CheckedFileBytes& checked,
                          TextEncoding* detected) {
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (checked.Utf16) {
        if (detected)
            *detected = checked.BigEndian ? TextEncoding::Utf16BE : TextEncoding::Utf16LE;
        // The UTF-16 mark, written as the UTF-8 one, goes; a U+FEFF after it stays.
        return NormalizeBreaks(DecodeUtf8(QByteArrayView(checked.Text).sliced(3)));
    }
    const TextEncoding encoding = DetectEncoding(view);
    if (detected)
        *detected = encoding;
    if (encoding == TextEncoding::Utf8) {
        QByteArrayView body(bytes);
        const bool marked = body.startsWith("\xEF\xBB\xBF");
        if (marked)
            body = body.sliced(3);
        // Without the mark, the rule took the bytes for UTF-8 only when well-formed throughout.
        if (!marked || bytes::ValidUtf8(reinterpret_cast<const unsigned char*>(body.data()),
                                        static_cast<std::size_t>(body.size())))
            return PaneFromValidUtf8(body);
        return NormalizeBreaks(DecodeUtf8OrWindows1252(body));
    }
    return PaneFromBytes(view);
}

} // namespace scrivlet
