// Sliced filling of a pane's document.
#include "app/SlicedText.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

namespace scrivlet {

bool SetPaneText(QPlainTextEdit& pane, const QString& text, const ProgressFn& progress,
                 qsizetype sliceSize) {
    if (text.size() <= sliceSize) {
        pane.setPlainText(text);
        return true;
    }
    QTextDocument* old = pane.document();
    auto doc = std::make_unique<QTextDocument>();
    doc->setDocumentLayout(new QPlainTextDocumentLayout(doc.get()));
    doc->setDefaultFont(old->defaultFont());
    doc->setDefaultTextOption(old->defaultTextOption());
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc.get());
    // One edit block, as setPlainText has: otherwise the layout is told of every new line.
    cursor.beginEditBlock();
    for (qsizetype at = 0; at < text.size(); at += sliceSize) {
        cursor.insertText(QStringView(text).mid(at, sliceSize).toString());
        const qsizetype done = std::min(at + sliceSize, text.size());
        if (progress && !progress(static_cast<int>(done * 1000 / text.size())))
            return false;
    }
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(true);
    doc->setModified(false);
    doc->setParent(&pane);
    const QPointer<QTextDocument> previous(old);
    pane.setDocument(doc.release());
    // The editor deletes a replaced document only when it is the document's parent; the one
    // it made itself belongs to its inner text control. Freeing a large document takes a
    // while, so it happens after the new text has been shown.
    if (previous && previous != pane.document() && previous->parent() &&
        (previous->parent() == &pane || previous->parent()->parent() == &pane))
        previous->deleteLater();
    return true;
}

} // namespace scrivlet
