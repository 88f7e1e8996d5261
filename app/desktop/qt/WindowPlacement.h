// Where the window opens: the stored place and size, kept usable on the screens there are.
#pragma once

#include <QList>
#include <QRect>

namespace scrivlet {

// Frame is the window's stored outer geometry, Areas the screens' available areas and Primary
// the primary screen's. A size larger than the area of the screen the title bar lies on (else
// the primary one) is brought within it. A window whose title bar would be on no screen at all
// is moved into the primary area; one that is partly visible keeps its place.
QRect PlaceWindow(QRect frame, const QList<QRect>& areas, const QRect& primary, int titleHeight);

} // namespace scrivlet
