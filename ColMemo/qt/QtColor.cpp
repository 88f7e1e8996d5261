// Colour values of the colouring rules as Qt colours.
#include "ColMemo/qt/QtColor.h"

#include <algorithm>
#include <cmath>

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

namespace {

double Luminance(const QColor& C) {
    const auto Channel = [](double V) {
        return V <= 0.04045 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * Channel(C.redF()) + 0.7152 * Channel(C.greenF()) + 0.0722 * Channel(C.blueF());
}

} // namespace

double ContrastRatio(const QColor& A, const QColor& B) {
    const double La = Luminance(A);
    const double Lb = Luminance(B);
    return (std::max(La, Lb) + 0.05) / (std::min(La, Lb) + 0.05);
}

bool IsDarkPane(const QColor& Back, const QColor& Text) {
    return Luminance(Back) < Luminance(Text);
}

QColor ReadableOn(const QColor& Fore, const QColor& Back, double MinContrast) {
    if (ContrastRatio(Fore, Back) >= MinContrast)
        return Fore;
    // Lightness raises every channel of the hue at once, so the contrast on a dark ground grows
    // with it: the least lightness that reads is found by halving.
    const QColor Hsl = Fore.toHsl();
    const auto At = [&](int Lightness) {
        return QColor::fromHsl(Hsl.hslHue(), Hsl.hslSaturation(), Lightness).toRgb();
    };
    int Low = Hsl.lightness();
    int High = 255;
    if (ContrastRatio(At(High), Back) < MinContrast)
        return At(High);
    while (High - Low > 1) {
        const int Mid = (Low + High) / 2;
        if (ContrastRatio(At(Mid), Back) >= MinContrast)
            High = Mid;
        else
            Low = Mid;
    }
    return At(High);
}

QColor DrawnColor(TColor Color, const QColor& Back, const QPalette& Palette) {
    const QColor C = ToQColor(Color, Palette);
    if (IsSystemColor(Color) ||
        !IsDarkPane(Palette.color(QPalette::Base), Palette.color(QPalette::Text)))
        return C;
    return ReadableOn(C, Back);
}

} // namespace scrivlet
