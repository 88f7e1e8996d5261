// Pane text to converter or file bytes (the forms: PaneCodec.h) in one pass, into room that is
// handed on as it fills: a growing buffer, or a file written a piece at a time, so a large page
// is never held twice over.
#pragma once

#include <QStringView>

#include <cstddef>

namespace scrivlet {

// Room for bytes from At up to End. The encoders write at At and call Grow when they need more.
class ByteRoom {
public:
    char* At = nullptr;
    char* End = nullptr;
    // Room for at least `bytes` more at At; false when what was written could not be handed on.
    virtual bool Grow(std::size_t bytes) = 0;

protected:
    ByteRoom() = default;
    ByteRoom(const ByteRoom&) = default;
    ByteRoom& operator=(const ByteRoom&) = default;
    ~ByteRoom() = default;
};

// Windows-1252 with every line break as CR LF (a CR before an LF belongs to it); a character
// the code page cannot hold as "&#N;". False when Grow failed.
bool EncodeWindows1252(QStringView text, ByteRoom& room);

// UTF-8 with every line break as CR LF; a lone surrogate as "?". A CR before a break belongs to
// it, except in a document's raw text (documentBreaks), where a U+2029 stands for a CR LF of
// its own and the CR before it stays. False when Grow failed.
bool EncodeUtf8(QStringView text, bool documentBreaks, ByteRoom& room);

} // namespace scrivlet
