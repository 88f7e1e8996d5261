// Tells the program's own clipboard content from other programs': only its own is removed
// when the window closes.
#pragma once

class QMimeData;

namespace scrivlet {

void MarkAsOurs(QMimeData& data);
bool IsOurs(const QMimeData* data);

} // namespace scrivlet
