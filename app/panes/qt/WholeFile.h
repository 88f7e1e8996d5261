// Reading a whole file into memory, for a pane: only regular files of a size a pane can hold.
#pragma once

#include <QByteArray>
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

// Told how far a long read is, in thousandths; returns false to call the read off.
using ReadProgress = std::function<bool(int permille)>;

// Reads in slices, so a slow read shows its progress and can be called off; progress is
// called only for a file larger than one slice.
WholeFile ReadWholeFile(const QString& fileName, const ReadProgress& progress);

} // namespace scrivlet
