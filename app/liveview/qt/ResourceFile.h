// The files a page names for the live view: pictures and style sheets.
#pragma once

#include <QByteArray>
#include <QString>

namespace scrivlet {

// Above this a picture would take the window's memory, not show a page.
inline constexpr qint64 MaxResourceFileSize = qint64(64) * 1024 * 1024;

// The bytes of the regular file at Path; empty for anything else (a device, a FIFO, a socket,
// a folder), for a file over MaxResourceFileSize and for one that cannot be read. Never waits
// on a FIFO or a device.
QByteArray ReadResourceFile(const QString& path);

} // namespace scrivlet
