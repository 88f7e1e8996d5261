// The content of a recovery file: the pane's text exactly as it was, and what the window needs
// to take the page up again.
#pragma once

#include "app/panes/qt/PageState.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace scrivlet {

struct RecoveryRecord {
    QDateTime Time;  // when the copy was written
    PageState State; // what the window knew of the page
    QByteArray Text; // the pane's text in UTF-8, "\n" between its lines

    // The head alone, for a writer that sends the text after it in pieces.
    QByteArray Head(qsizetype textLength) const;
    QByteArray Encode() const { return Head(Text.size()) + Text; }
    // Empty for bytes that are no complete record (damaged, cut short, or of another kind).
    static std::optional<RecoveryRecord> Decode(const QByteArray& bytes);

    QString PaneText() const { return QString::fromUtf8(Text); }
};

// The pane's raw text (QTextDocument::toRawText) as a record holds it.
QByteArray RecordText(QString rawText);

} // namespace scrivlet
