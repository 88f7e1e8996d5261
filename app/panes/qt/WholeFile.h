// Whole files for a pane: read into memory (only regular files of a size a pane can hold),
// and written in one step that never leaves a cut-off file behind.
#pragma once

#include "app/panes/qt/Progress.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>

namespace scrivlet {

// Files above this size are refused: a pane holding them would no longer be usable.
inline constexpr qint64 MaxFileSize = 256ll * 1024 * 1024;

// The bytes of a file, or why it could not be read.
struct WholeFile {
    QByteArray Bytes;
    QString ErrorString; // the reason, without the file's name; empty when read or called off
    bool CalledOff = false;

    bool Ok() const { return ErrorString.isEmpty() && !CalledOff; }
};

// Reads in slices, so a slow read shows its progress and can be called off; progress is
// called only for a file larger than one slice.
WholeFile ReadWholeFile(const QString& fileName, const Progress& progress);

// Writes the bytes aside and then puts them in the file's place, so an existing file keeps
// its content unless the whole write succeeds; returns the system's reason when it fails,
// empty when written. `permissions`, when given, are set on the new file.
QString WriteWholeFile(const QString& fileName, const QByteArray& bytes,
                       QFileDevice::Permissions permissions = {});

// Takes the bytes of a file one piece at a time; false when the write failed.
using WriteBytes = std::function<bool(const char* data, qint64 size)>;

// WriteWholeFile for bytes that Produce hands to its WriteBytes in pieces; Produce returns
// false when it stopped, and the old file then stays as it was.
QString WriteWholeFileInPieces(const QString& fileName,
                               const std::function<bool(const WriteBytes&)>& produce,
                               QFileDevice::Permissions permissions = {});

} // namespace scrivlet
