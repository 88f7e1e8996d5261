// Conversions between pane text and bytes.
#include "app/PaneCodec.h"

#include "app/convert/Windows1252.h"

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace scrivlet {

namespace {

// Covers the separators Qt's text documents use besides LF. CR is left out because BytesFromPane
// must first look whether an LF follows it.
bool IsBreak(QChar c) {
    return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

QString NormalizeBreaks(QString text) {
    if (text.contains(QLatin1Char('\r'))) {
        // Pairs go first: replacing single CRs first would turn "a\r\nb" into "a\n\nb", two breaks
        // instead of one.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    return text;
}

} // namespace

// Appends one chunk of Windows-1252 bytes, turning CR, LF and CR LF each into a single LF. Chunks
// may end anywhere: "a\r" followed by "\nb" gives "a\nb", because AfterCr carries the open pair
// over to the next call.
void PaneTextSink::Write(const char* data, std::size_t size) {
    static const auto table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[b] = Win1252ToUnicode(static_cast<unsigned char>(b));
        return t;
    }();
    const qsizetype used = Text.size();
    // Grow geometrically: resize() alone would reallocate to the exact size every time.
    if (Text.capacity() < used + static_cast<qsizetype>(size))
        Text.reserve(std::max(used + static_cast<qsizetype>(size), 2 * Text.capacity()));
    // One UTF-16 unit per byte is the upper bound, since a byte yields one unit or, as the LF of a
    // pair, none. The pointer below is taken after this resize, which may move the buffer.
    Text.resize(used + static_cast<qsizetype>(size));
    char16_t* d = reinterpret_cast<char16_t*>(Text.data()) + used;
    char16_t* const start = d;
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    const auto* const end = s + size;
    bool afterCr = AfterCr;
    while (s < end) {
#if defined(__SSE2__)
        // Sixteen bytes at a time while they are ASCII without line breaks.
        if (end - s >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                                _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
            // The second mask collects the top bit of each byte, so a single byte from 0x80 up, or
            // one CR or LF, sends the loop to the bytewise path. That path takes one byte and then
            // the block test is tried again.
            if ((_mm_movemask_epi8(breaks) | _mm_movemask_epi8(v)) == 0) {
                const __m128i zero = _mm_setzero_si128();
                // Interleaving with zero bytes widens each ASCII byte to a little-endian UTF-16
                // unit: 0x41 becomes 41 00.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpacklo_epi8(v, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 8), _mm_unpackhi_epi8(v, zero));
                d += 16;
                s += 16;
                afterCr = false;
                continue;
            }
        }
#endif
        const unsigned char b = *s++;
        if (b == '\n' && afterCr) {
            afterCr = false; // the LF of a CR LF pair: the CR gave the break
            continue;
        }
        // A CR gives its break at once, without waiting for the next byte. So "\r\r\n" yields two
        // breaks: one per CR, with the LF skipped.
        afterCr = b == '\r';
        *d++ = afterCr ? u'\n' : table[b];
    }
    AfterCr = afterCr;
    // Cuts off the units reserved for skipped LFs.
    Text.truncate(used + (d - start));
}

QString PaneFromBytes(std::string_view bytes) {
    PaneTextSink sink(static_cast<qsizetype>(bytes.size()));
    sink.Write(bytes.data(), bytes.size());
    return sink.Take();
}

std::string BytesFromPane(const QString& text) {
    std::string out;
    // Each LF grows to two bytes, so the extra covers about one break per 32 characters: 3200
    // characters reserve 3316 bytes. Text with more breaks just makes the string grow.
    out.reserve(static_cast<std::size_t>(text.size()) + text.size() / 32 + 16);
    const qsizetype n = text.size();
    const QChar* d = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
#if defined(__SSE2__)
        // Eight characters at a time while they are ASCII without line breaks.
        if (n - i >= 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            // The mask is 0xFF80 in each lane, so the result is zero only for characters below
            // 0x80.
            const __m128i ascii =
                _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(-0x80)), _mm_setzero_si128());
            const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('\r')),
                                                _mm_cmpeq_epi16(v, _mm_set1_epi16('\n')));
            if (_mm_movemask_epi8(_mm_andnot_si128(breaks, ascii)) == 0xFFFF) {
                char packed[16];
                // Packing saturates, which changes nothing for values below 0x80. Both halves hold
                // the same eight bytes, so only the first eight are appended.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(packed), _mm_packus_epi16(v, v));
                out.append(packed, 8);
                // The loop's own increment adds the eighth.
                i += 7;
                continue;
            }
        }
#endif
        const char16_t u = d[i].unicode();
        if (u < 0x80 && u != '\n' && u != '\r') {
            out.push_back(static_cast<char>(u));
        } else if (IsBreak(d[i]) || u == '\r') {
            // A CR LF already in the text is taken as one break; a lone CR also comes out as CR
            // LF.
            if (u == '\r' && i + 1 < n && d[i + 1] == QLatin1Char('\n'))
                ++i;
            out += "\r\n";
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && d[i + 1].isLowSurrogate()) {
            // The two halves are joined so that the character is converted once, as one code
            // point: D83D DE00 arrives as U+1F600. An unpaired half goes through the branch below
            // by itself.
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
    // Existing pairs shrink to LF before all LFs are expanded; otherwise "\r\n" would become
    // "\r\r\n".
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
        // The byte order mark is a signature rather than text, so it is cut off before decoding.
        if (body.startsWith("\xEF\xBB\xBF"))
            body = body.sliced(3);
        return NormalizeBreaks(QString::fromUtf8(body));
    }
    // Any encoding other than UTF-8 is read as Windows-1252, with the sink settling the line
    // breaks.
    return PaneFromBytes(view);
}

} // namespace scrivlet
