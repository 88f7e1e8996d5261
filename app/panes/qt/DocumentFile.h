// A result pane's document saved as a file, in the encoding its page came in, without a
// copy of its text in either form (pane text or file bytes, PaneCodec.h).
#pragma once

#include "app/files/TextEncoding.h"

#include <QString>

class QTextDocument;

namespace scrivlet {

// The document's text written to fileName as FileBytesFromPane(PaneText(document), encoding)
// gives it, without building either; the system's reason when it fails, empty when written.
QString WriteDocumentFile(const QString& fileName, const QTextDocument& document,
                          TextEncoding encoding);

} // namespace scrivlet
