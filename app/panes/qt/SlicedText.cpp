// Sliced filling of a pane's document.
#include "app/panes/qt/SlicedText.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

namespace scrivlet {

bool SetPaneText(QPlainTextEdit& pane, const QString& text, const Progress& progress,
                 qsizetype sliceSize) {
    if (text.size() <= sliceSize) {
        pane.setPlainText(text);
        return true;
    }
    // The new text goes into a fresh document that the pane shows from the start, inside one
    // edit block as setPlainText does: the layout then hears of the new lines once. (Handing
    // the pane a filled document instead makes it lay out every line anew.) The old document
    // is kept out of the editor's reach meanwhile and comes back untouched if the work is
    // called off.
    QTextDocument* old = pane.document();
    QObject* const oldParent = old->parent();
    old->setParent(nullptr);
    auto* doc = new QTextDocument(&pane);
    doc->setDocumentLayout(new QPlainTextDocumentLayout(doc));
    doc->setDefaultFont(old->defaultFont());
    doc->setDefaultTextOption(old->defaultTextOption());
    doc->setUndoRedoEnabled(false);
    pane.setDocument(doc);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    for (qsizetype at = 0; at < text.size(); at += sliceSize) {
        // A view of the slice, not a copy of it.
        cursor.insertText(
            QString::fromRawData(text.constData() + at, std::min(sliceSize, text.size() - at)));
        const qsizetype done = std::min(at + sliceSize, text.size());
        if (progress && !progress(static_cast<int>(done * 1000 / text.size()))) {
            cursor.endEditBlock();
            pane.setDocument(old);
            old->setParent(oldParent);
            delete doc;
            return false;
        }
    }
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(true);
    doc->setModified(false);
    // The editor frees a replaced document only when it made it itself; this one is freed
    // here, after the new text has been shown, unless someone else owns it.
    if (oldParent == &pane || (oldParent && oldParent->parent() == &pane))
        old->deleteLater();
    else
        old->setParent(oldParent);
    return true;
}

} // namespace scrivlet
