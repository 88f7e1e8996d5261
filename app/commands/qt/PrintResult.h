// Printing the result pane as a plain listing: its lines as the pane wraps them now, in its font,
// from the top-left of the printable area.
#pragma once

#include <string>
#include <vector>

class QPlainTextEdit;
class QPrinter;
class QWidget;

namespace scrivlet {

// The pane's displayed rows, top to bottom, without the empty last line the pane does not count.
std::vector<std::u16string> DisplayedRows(const QPlainTextEdit& pane);

// Prints the pane on the printer as it is set up: the pages of its page range, in as many copies
// as it asks for. False when the print system refused the job.
bool PrintPane(const QPlainTextEdit& pane, QPrinter& printer);

// Shows PrintDialog1 for the printer, which keeps the user's choices, and prints the pane unless
// the user cancels. False when the print system refused the job; the caller tells the user.
bool PrintResult(const QPlainTextEdit& pane, QPrinter& printer, QWidget* parent);

} // namespace scrivlet
