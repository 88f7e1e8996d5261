// Keys of a multi-line edit control that does not want tabs: Tab and Shift+Tab move the focus,
// Ctrl+Tab types a tab, and Alt with a letter is left to the access letters.
#pragma once

class QKeyEvent;
class QPlainTextEdit;

namespace scrivlet {

// Sets the control to pass Tab and Shift+Tab on to the focus chain.
void SetTabMovesFocus(QPlainTextEdit& Memo);

// True when the key was dealt with here and must not reach the control's own handling.
bool HandleMemoKey(QPlainTextEdit& Memo, QKeyEvent& Key);

} // namespace scrivlet
