// The surface the colour painter draws its keys on.
#pragma once

#include "ColMemo/EditQueries.h"
#include "ColMemo/TColor.h"

#include <cstdint>

namespace scrivlet {

// Texts are handed over as the painter's Windows-1252 copy together with the position of
// their first character, so a surface may draw the control's own characters instead.
class TDrawSurface {
public:
    virtual ~TDrawSurface() = default;

    // Takes the control's font, without underline.
    virtual void TakeControlFont() = 0;

    virtual TColor FontColor() const = 0;
    virtual void SetFontColor(TColor Color) = 0;
    virtual TColor BrushColor() const = 0;
    virtual void SetBrushColor(TColor Color) = 0;
    virtual bool Underline() const = 0;
    virtual void SetUnderline(bool Value) = 0;

    // Draws the text in the font and font colour on an opaque background of the brush
    // colour, its top-left corner at At, without tab expansion.
    virtual void DrawText(TTextPoint At, std::int32_t Pos, const char* Text, std::int32_t Len) = 0;
    virtual double TextWidth(std::int32_t Pos, const char* Text, std::int32_t Len) = 0;

    virtual void HideCaret() {}
    virtual void ShowCaret() {}
};

} // namespace scrivlet
