// Pane text to Windows-1252 or UTF-8 bytes in one pass.
#include "app/panes/qt/PaneBytes.h"

#include "text/ByteSearch.h"
#include "text/Utf8.h"
#include "text/Windows1252.h"

#include <QChar>

#include <charconv>

namespace scrivlet {

namespace {

bool IsBreak(char16_t c) {
    return c == u'\n' || c == u'\u2029' || c == u'\u2028';
}

// Every write in the loops below fits in this much room.
constexpr std::size_t Step = 16;

// The encoders' write position, kept in registers and handed back to the room when it grows.
class Cursor {
public:
    explicit Cursor(ByteRoom& room) : FRoom(room), FAt(room.At), FEnd(room.End) {}
    ~Cursor() { FRoom.At = FAt; }
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    bool Room() {
        if (static_cast<std::size_t>(FEnd - FAt) >= Step)
            return true;
        FRoom.At = FAt;
        if (!FRoom.Grow(Step))
            return false;
        FAt = FRoom.At;
        FEnd = FRoom.End;
        return true;
    }
    char*& At() { return FAt; }

private:
    ByteRoom& FRoom;
    char* FAt;
    char* FEnd;
};

} // namespace

bool EncodeWindows1252(QStringView text, ByteRoom& room) {
    const qsizetype n = text.size();
    const char16_t* const d = text.utf16();
    Cursor cursor(room);
    char*& o = cursor.At();
    for (qsizetype i = 0; i < n;) {
        if (!cursor.Room())
            return false;
        // Eight characters at a time: the ASCII ones before the first line break or other
        // character go out as bytes.
        if (n - i >= 8) {
            const unsigned take = bytes::NarrowAscii8(d + i, o);
            if (take > 0) {
                o += take;
                i += take;
                continue;
            }
        }
        const char16_t u = d[i];
        // ASCII other than the breaks, and the Latin-1 letters and signs the code page shares.
        if ((u < 0x80 && u != u'\n' && u != u'\r') || (u >= 0xA0 && u <= 0xFF)) {
            *o++ = static_cast<char>(u);
        } else if (IsBreak(u) || u == u'\r') {
            if (u == u'\r' && i + 1 < n && d[i + 1] == u'\n')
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
                // At most "&#1114111;": ten bytes.
                *o++ = '&';
                *o++ = '#';
                o = std::to_chars(o, o + 7, static_cast<unsigned long>(cp)).ptr;
                *o++ = ';';
            }
        }
        ++i;
    }
    return true;
}

bool EncodeUtf8(QStringView text, bool documentBreaks, ByteRoom& room) {
    const qsizetype n = text.size();
    const char16_t* const d = text.utf16();
    Cursor cursor(room);
    char*& o = cursor.At();
    for (qsizetype i = 0; i < n;) {
        if (!cursor.Room())
            return false;
        if (n - i >= 8) {
            const unsigned take = bytes::NarrowAscii8(d + i, o);
            if (take > 0) {
                o += take;
                i += take;
                continue;
            }
        }
        char16_t u = d[i];
        if (u == u'\r' && i + 1 < n && IsBreak(d[i + 1]) &&
            !(documentBreaks && d[i + 1] == u'\u2029'))
            u = d[++i];
        if (u < 0x80 && u != u'\n') {
            *o++ = static_cast<char>(u);
        } else if (IsBreak(u)) {
            *o++ = '\r';
            *o++ = '\n';
        } else if (!QChar::isSurrogate(u)) {
            o = WriteUtf8(o, u);
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(d[i + 1])) {
            o = WriteUtf8(o, QChar::surrogateToUcs4(u, d[i + 1]));
            ++i;
        } else {
            *o++ = '?';
        }
        ++i;
    }
    return true;
}

} // namespace scrivlet
