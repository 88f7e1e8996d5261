// The content of a recovery file: the page's bytes as they would be saved, and what the window
// needs to take the page up again.
#pragma once

#include "app/files/FileText.h"
#include "app/panes/qt/PageState.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace scrivlet {

struct RecoveryRecord {
    QDateTime Time;  // when the copy was written
    PageState State; // what the window knew of the page
    QByteArray Page; // in State.Encoding, CR LF line breaks

    QByteArray Encode() const;
    // Empty for bytes that are no complete record (damaged, cut short, or of another kind).
    static std::optional<RecoveryRecord> Decode(const QByteArray& bytes);
};

// The page's bytes in the encoding it would be saved in, and back.
QByteArray PageBytes(const QString& paneText, TextEncoding encoding);
QString PaneFromPageBytes(const QByteArray& bytes, TextEncoding encoding);

} // namespace scrivlet
