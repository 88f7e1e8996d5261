// Colour values of the colouring rules as Qt colours.
#pragma once

#include "ColMemo/TColor.h"

#include <QColor>
#include <QPalette>

namespace scrivlet {

// System colour values (top bit set) are read from the palette; plain ones are red, green and
// blue from the lowest byte up.
QColor ToQColor(TColor Color, const QPalette& Palette);

inline constexpr TColor clWindowText = static_cast<TColor>(0x80000008u);

} // namespace scrivlet
