// Small boxes of the program as dialog windows: a title the window manager can show whole, and
// no minimize or maximize button.
#pragma once

class QWidget;

namespace scrivlet {

// CloseButton false leaves the title bar without one (a question only its buttons answer).
void MakeDialogWindow(QWidget& box, bool closeButton = true);

// The width a window needs for its title bar to show Title whole.
int ReadableTitleWidth(const QWidget& box);

} // namespace scrivlet
