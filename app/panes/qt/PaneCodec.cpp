// Conversions between pane text and bytes.
#include "app/panes/qt/PaneCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include "text/ByteSearch.h"
#include "text/HugePages.h"
#include "text/Windows1252.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace scrivlet {

namespace {

bool IsBreak(QChar c) {
    return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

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

std::string BytesFromPane(const QString& text) {
    const qsizetype n = text.size();
    const char16_t* const d = reinterpret_cast<const char16_t*>(text.constData());
    // Written through a pointer into room made ahead (one byte a character, more only for
    // "&#N;"), and cut to size at the end.
    std::string out;
    out.reserve(static_cast<std::size_t>(n) + static_cast<std::size_t>(n) / 16 + 64);
    AdviseHugePages(out.data(), out.capacity());
    out.resize(out.capacity());
    char* o = out.data();
    char* end = o + out.size();
    const auto room = [&](std::size_t k) {
        if (static_cast<std::size_t>(end - o) >= k)
            return;
        const std::size_t used = static_cast<std::size_t>(o - out.data());
        out.resize(std::max(out.size() * 2, used + k + 64));
        o = out.data() + used;
        end = out.data() + out.size();
    };
    for (qsizetype i = 0; i < n;) {
        // Eight characters at a time: the ASCII ones before the first line break or other
        // character go out as bytes.
        if (n - i >= 8) {
            room(16);
            const unsigned take = bytes::NarrowAscii8(d + i, o);
            if (take > 0) {
                o += take;
                i += take;
                continue;
            }
        }
        room(16);
        const char16_t u = d[i];
        // ASCII other than the breaks, and the Latin-1 letters and signs the code page shares.
        if ((u < 0x80 && u != '\n' && u != '\r') || (u >= 0xA0 && u <= 0xFF)) {
            *o++ = static_cast<char>(u);
        } else if (IsBreak(QChar(u)) || u == '\r') {
            if (u == '\r' && i + 1 < n && d[i + 1] == u'\n')
                ++i;
            *o++ = '\r';
            *o++ = '\n';
        } else {
            char32_t cp = u;
            if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(d[i + 1])) {
                cp = QChar::surrogateToUcs4(u, d[i + 1]);
                ++i;
            }
            const int byte = UnicodeToWin1252(cp);
            if (byte >= 0) {
                *o++ = static_cast<char>(byte);
            } else {
                const std::string ref = "&#" + std::to_string(static_cast<unsigned long>(cp)) + ";";
                // A piece of the output, not a string: no NUL belongs after it.
                // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
                std::memcpy(o, ref.data(), ref.size());
                o += ref.size();
            }
        }
        ++i;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

QByteArray Utf8FromPane(const QString& text) {
    // Every break (a CR before one belongs to it) as CR LF; a lone CR stays. Built once: the
    // breaks replaced in place move the rest of the text at every one of them.
    const qsizetype n = text.size();
    const QChar* const d = text.constData();
    QString withBreaks(n + n / 8 + 16, Qt::Uninitialized);
    QChar* o = withBreaks.data();
    QChar* end = o + withBreaks.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (end - o < 2) {
            const qsizetype used = o - withBreaks.constData();
            withBreaks.resize(withBreaks.size() * 2);
            o = withBreaks.data() + used;
            end = withBreaks.data() + withBreaks.size();
        }
        QChar c = d[i];
        if (c == QLatin1Char('\r') && i + 1 < n && IsBreak(d[i + 1]))
            c = d[++i];
        if (IsBreak(c)) {
            *o++ = QLatin1Char('\r');
            *o++ = QLatin1Char('\n');
        } else {
            *o++ = c;
        }
    }
    withBreaks.truncate(o - withBreaks.constData());
    return withBreaks.toUtf8();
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

QString PaneFromFileBytes(const QByteArray& bytes, const CheckedFileBytes& checked,
                          TextEncoding* detected) {
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (checked.Utf16) {
        if (detected)
            *detected = checked.BigEndian ? TextEncoding::Utf16BE : TextEncoding::Utf16LE;
        // The UTF-16 mark, written as the UTF-8 one, goes; a U+FEFF after it stays.
        return NormalizeBreaks(DecodeUtf8(QByteArrayView(checked.Utf8).sliced(3)));
    }
    const TextEncoding encoding = DetectEncoding(view);
    if (detected)
        *detected = encoding;
    if (encoding == TextEncoding::Utf8) {
        QByteArrayView body(bytes);
        if (body.startsWith("\xEF\xBB\xBF"))
            body = body.sliced(3);
        return NormalizeBreaks(DecodeUtf8OrWindows1252(body));
    }
    return PaneFromBytes(view);
}

} // namespace scrivlet
