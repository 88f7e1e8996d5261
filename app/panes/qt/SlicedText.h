// Putting a large text into a pane in slices, so the work can show progress and be called off
// without touching the pane.
#pragma once

#include <QString>
#include <functional>

class QPlainTextEdit;

namespace scrivlet {

// Told how far the work is, in thousandths; returns false to call it off.
using ProgressFn = std::function<bool(int permille)>;

// Replaces the pane's text as setPlainText does (nothing to undo afterwards). A text longer
// than SliceSize characters is built into a new document slice by slice, which replaces the
// pane's document only when complete; false when Progress called it off, the pane unchanged.
bool SetPaneText(QPlainTextEdit& pane, const QString& text, const ProgressFn& progress,
                 qsizetype sliceSize = 1 << 20);

} // namespace scrivlet
