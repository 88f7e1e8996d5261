// Conversions between pane text and bytes.
#include "app/PaneCodec.h"

#include "app/convert/Windows1252.h"

#include <array>

namespace scrivlet {

namespace {

bool IsBreak(QChar c) {
    return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

QString NormalizeBreaks(QString text) {
    if (text.contains(QLatin1Char('\r'))) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    return text;
}

} // namespace

QString PaneFromBytes(std::string_view bytes) {
    static const auto table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[b] = Win1252ToUnicode(static_cast<unsigned char>(b));
        return t;
    }();
    QString out;
    out.resize(static_cast<qsizetype>(bytes.size()));
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    qsizetype n = 0;
    const std::size_t size = bytes.size();
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b == '\r') {
            if (i + 1 < size && bytes[i + 1] == '\n')
                ++i;
            d[n++] = u'\n';
        } else {
            d[n++] = table[b];
        }
    }
    out.truncate(n);
    return out;
}

std::string BytesFromPane(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()) + text.size() / 32 + 16);
    const qsizetype n = text.size();
    const QChar* d = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = d[i].unicode();
        if (u < 0x80 && u != '\n' && u != '\r') {
            out.push_back(static_cast<char>(u));
        } else if (IsBreak(d[i]) || u == '\r') {
            if (u == '\r' && i + 1 < n && d[i + 1] == QLatin1Char('\n'))
                ++i;
            out += "\r\n";
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && d[i + 1].isLowSurrogate()) {
            AppendAsWin1252(out, QChar::surrogateToUcs4(u, d[i + 1].unicode()));
            ++i;
        } else {
            AppendAsWin1252(out, u);
        }
    }
    return out;
}

QByteArray Utf8FromPane(const QString& text) {
    QString withBreaks = text;
    withBreaks.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    withBreaks.replace(QChar::LineSeparator, QLatin1Char('\n'));
    withBreaks.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    withBreaks.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return withBreaks.toUtf8();
}

QString PaneFromFileBytes(const QByteArray& bytes, TextEncoding* detected) {
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const TextEncoding encoding = DetectEncoding(view);
    if (detected)
        *detected = encoding;
    if (encoding == TextEncoding::Utf8) {
        QByteArrayView body(bytes);
        if (body.startsWith("\xEF\xBB\xBF"))
            body = body.sliced(3);
        return NormalizeBreaks(QString::fromUtf8(body));
    }
    return PaneFromBytes(view);
}

} // namespace scrivlet
