// Colour values of the colouring rules as Qt colours.
#include "ColMemo/qt/QtColor.h"

namespace scrivlet {

QColor ToQColor(TColor Color, const QPalette& Palette) {
    if (!IsSystemColor(Color)) {
        const auto V = static_cast<std::uint32_t>(Color);
        return QColor(static_cast<int>(V & 0xFF), static_cast<int>((V >> 8) & 0xFF),
                      static_cast<int>((V >> 16) & 0xFF));
    }
    // The platform's system colour numbers, as far as a palette has a counterpart.
    switch (static_cast<std::uint32_t>(Color) & 0xFF) {
    case 4:  // menu
    case 15: // button face
        return Palette.color(QPalette::Button);
    case 5: // window background
        return Palette.color(QPalette::Base);
    case 7: // menu text
    case 8: // window text
        return Palette.color(QPalette::Text);
    case 13:
        return Palette.color(QPalette::Highlight);
    case 14:
        return Palette.color(QPalette::HighlightedText);
    case 16:
        return Palette.color(QPalette::Dark);
    case 17:
        return Palette.color(QPalette::Disabled, QPalette::Text);
    case 18:
        return Palette.color(QPalette::ButtonText);
    case 20:
        return Palette.color(QPalette::Light);
    case 21:
        return Palette.color(QPalette::Shadow);
    case 22:
        return Palette.color(QPalette::Midlight);
    case 23:
        return Palette.color(QPalette::ToolTipText);
    case 24:
        return Palette.color(QPalette::ToolTipBase);
    default:
        return Palette.color(QPalette::Window);
    }
}

} // namespace scrivlet
