// What the colour painter asks of the edit control it paints over.
#pragma once

#include "ColMemo/TColor.h"

#include <cstdint>

namespace scrivlet {

// A point in the control's client coordinates.
struct TTextPoint {
    double X = 0;
    double Y = 0;
};

// The character at a point and the line that holds it.
struct TCharAtPoint {
    std::int32_t Pos = 0;
    std::int32_t Line = 0;
};

// Positions count a line break as two characters (CR LF). Lines are displayed rows: with word
// wrap a wrapped line counts as several.
class TEditQueries {
public:
    virtual ~TEditQueries() = default;

    // Enabled and shown; a control that cannot be seen gets no keys drawn.
    virtual bool CanPaint() const = 0;

    virtual std::int32_t TextLength() const = 0;
    // Copies Count characters from From as Windows-1252 bytes, line breaks as CR LF; a
    // character that code page cannot hold is 0x1A.
    virtual void CopyText(std::int32_t From, std::int32_t Count, char* Dest) const = 0;

    // Number of lines, an empty last line after a final line break not counted.
    virtual std::int32_t LineCount() const = 0;
    virtual std::int32_t FirstVisibleLine() const = 0;
    // Position of the line's first character; -1 for a line that does not exist.
    virtual std::int32_t LineIndex(std::int32_t Line) const = 0;
    // Length, without line break, of the line holding the character at Pos.
    virtual std::int32_t LineLength(std::int32_t Pos) const = 0;
    virtual std::int32_t LineFromChar(std::int32_t Pos) const = 0;
    // Top-left corner of the character; negative above or left of the client area;
    // (-1, -1) for a position past the end of the text.
    virtual TTextPoint PosFromChar(std::int32_t Pos) const = 0;
    // The vertical coordinate of PosFromChar, for callers that need no more.
    virtual double CharTop(std::int32_t Pos) const { return PosFromChar(Pos).Y; }
    // The character under the point (not the nearest caret position) and its line.
    virtual TCharAtPoint CharFromPos(double X, double Y) const = 0;

    virtual double ClientBottom() const = 0;
    // Height of one line of text in the control's font.
    virtual double LineHeight() const = 0;

    virtual std::int32_t SelStart() const = 0;
    virtual std::int32_t SelLength() const = 0;

    virtual TColor FontColor() const = 0;
    virtual TColor BackgroundColor() const = 0;
    virtual bool WantTabs() const = 0;

    // Called at the start of a paint, before any line query, with the number of lines above
    // the first visible one that the paint may look back to.
    virtual void PrepareLookBack(std::int32_t Lines) { (void)Lines; }
};

} // namespace scrivlet
