// Where the window opens: the stored place and size, kept usable on the screens there are.
#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QWidget;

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

// Window, frame included, brought within the available area of its screen (FitWithin).
void ShowWhole(QWidget& window);

// A window that grew down past its screen's edge moves up; its size stays.
void MoveOntoItsScreen(QWidget& window);

// Lets the window reach the screen before a load or a question holds up the event loop; a
// window that is never exposed (started minimised) holds it up for a second at most.
void WaitUntilExposed(QWidget& window);

// Lets a shown or hidden control's room reach the window's size at once.
void SettleLayouts();

} // namespace scrivlet
