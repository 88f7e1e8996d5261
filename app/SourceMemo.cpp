// The source pane.
#include "app/SourceMemo.h"

#include "app/ClipboardMark.h"

#include <QMimeData>

namespace scrivlet {

QMimeData* SourceMemo::createMimeDataFromSelection() const {
    QMimeData* data = QPlainTextEdit::createMimeDataFromSelection();
    if (data)
        MarkAsOurs(*data);
    return data;
}

} // namespace scrivlet
