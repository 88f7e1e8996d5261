// Where the window opens: the stored place and size, kept usable on the screens there are.
#pragma once

#include <QList>
#include <QRect>
#include <QString>

namespace scrivlet {

// Frame is the window's stored outer geometry, Areas the screens' available areas and Primary
// the primary screen's. A size larger than the area of the screen the title bar lies on (else
// the primary one) is brought within it. A window whose title bar would be on no screen at all
// is moved into the primary area; one that is partly visible keeps its place.
QRect PlaceWindow(QRect frame, const QList<QRect>& areas, const QRect& primary, int titleHeight);

// A first window, with no stored place, shows all of itself: Frame, its outer geometry with the
// window manager's frame, is brought within Area, the available area of its screen, by a
// smaller size only where it cannot fit otherwise, then by a move.
QRect FitWithin(QRect frame, const QRect& area);

// What is stored at close. Where windows cannot know their position (Wayland) Shown's position
// is meaningless: the stored one is kept and only the size is taken.
QRect PlaceToStore(const QRect& shown, const QPoint& stored, bool positionKnown);

// False where the platform does not let a window know or set its position.
bool WindowPositionKnown(const QString& platformName);

} // namespace scrivlet
