// Colour values of the colouring rules as Qt colours.
#pragma once

#include "ColMemo/TColor.h"

#include <QColor>
#include <QPalette>

namespace scrivlet {

// System colour values (top bit set) are read from the palette; plain ones are red, green and
// blue from the lowest byte up.
QColor ToQColor(TColor Color, const QPalette& Palette);

// Contrast of two colours as the web's accessibility guidelines measure it, 1 to 21.
double ContrastRatio(const QColor& A, const QColor& B);

// A dark pane shows light text on a dark ground (a dark desktop theme).
bool IsDarkPane(const QColor& Back, const QColor& Text);

// Fore itself when it reads on Back at MinContrast or more; otherwise the least lighter colour
// of its hue that does (white at most).
QColor ReadableOn(const QColor& Fore, const QColor& Back, double MinContrast = 4.5);

// The colour a plain colour value is drawn in on Palette's pane: as given on a light pane, made
// readable on a dark one. System colours are the palette's and are not changed.
QColor DrawnColor(TColor Color, const QColor& Back, const QPalette& Palette);

inline constexpr TColor clWindowText = static_cast<TColor>(0x80000008u);

} // namespace scrivlet
