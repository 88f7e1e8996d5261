// Edits of a pane made as steps of its document's undo history, which is never emptied: one
// click of a command can always be taken back.
#pragma once

#include <QString>

class QPlainTextEdit;

namespace scrivlet {

// Puts Text (line breaks as CR LF or LF) in place of the selection as one step; the caret
// then follows it, nothing selected, in view.
void ReplaceSelectionAsStep(QPlainTextEdit& pane, const QString& text);

// Makes the pane's whole text Text (line breaks as LF) as one step that touches only the
// stretches where the two differ, so a page converted again keeps a history the size of what
// changed. The caret goes to the top, as after a fresh text. False when nothing differed.
bool ReplaceTextAsStep(QPlainTextEdit& pane, const QString& text);

} // namespace scrivlet
