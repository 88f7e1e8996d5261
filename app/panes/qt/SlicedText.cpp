// Sliced filling of a pane's document.
#include "app/panes/qt/SlicedText.h"

#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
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
    // The new text goes into a fresh document, inside one edit block as setPlainText does, and
    // the pane is handed it only when it is complete. A pane that showed the document while it
    // filled laid out its first rows over part of the text: the layout then took its widest
    // line from that part alone and later, at a keystroke, scanned every block of the page
    // for a new one.
    QTextDocument* old = pane.document();
    auto* doc = new QTextDocument(&pane);
    doc->setDocumentLayout(new QPlainTextDocumentLayout(doc));
    doc->setDefaultFont(old->defaultFont());
    doc->setDefaultTextOption(old->defaultTextOption());
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    for (qsizetype at = 0; at < text.size(); at += sliceSize) {
        // A view of the slice, not a copy of it.
        cursor.insertText(
            QString::fromRawData(text.constData() + at, std::min(sliceSize, text.size() - at)));
        const qsizetype done = std::min(at + sliceSize, text.size());
        if (progress && !progress(static_cast<int>(done * 1000 / text.size()))) {
            cursor.endEditBlock();
            delete doc;
            return false;
        }
    }
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(true);
    doc->setModified(false);
    // The editor frees a replaced document at once when it made it itself; this one is freed
    // here, after the new text has been shown, unless someone else owns it.
    QObject* const oldParent = old->parent();
    old->setParent(nullptr);
    pane.setDocument(doc);
    if (oldParent == &pane || (oldParent && oldParent->parent() == &pane))
        old->deleteLater();
    else
        old->setParent(oldParent);
    return true;
}

} // namespace scrivlet
