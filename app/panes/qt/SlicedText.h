// Putting a large text into a pane in slices, so the work can show progress and be called off
// without touching the pane.
#pragma once

#include "app/panes/qt/Progress.h"

#include <QString>

class QPlainTextEdit;

namespace scrivlet {

// Replaces the pane's text as setPlainText does (nothing to undo afterwards). A text longer
// than SliceSize characters is built into a new document slice by slice, which replaces the
// pane's document only when complete; false when Progress called it off, the pane unchanged.
bool SetPaneText(QPlainTextEdit& pane, const QString& text, const Progress& progress,
                 qsizetype sliceSize = 1 << 20);

} // namespace scrivlet
