// Reading a whole file, with the checks that keep the window from waiting for ever, and
// writing one.
#include "app/panes/qt/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace scrivlet {

WholeFile ReadWholeFile(const QString& fileName, const Progress& progress) {
    WholeFile out;
    const auto fail = [&](const QString& reason) {
        out.Bytes.clear();
        out.ErrorString = reason;
        return out;
    };
    const QFileInfo info(fileName);
    if (info.isDir())
        return fail(QStringLiteral("It is a folder, not a file"));
    // Opening a pipe waits for a writer, maybe for ever, and a device may never end.
    if (info.exists() && !info.isFile())
        return fail(QStringLiteral("It is not a regular file (a pipe, socket or device)"));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    if (file.size() > MaxFileSize)
        return fail(QStringLiteral("The file is larger than 256 MB"));
    out.Bytes.reserve(file.size());
    constexpr qint64 Slice = qint64{4} * 1024 * 1024;
    while (!file.atEnd()) {
        const QByteArray slice = file.read(Slice);
        if (slice.isEmpty() && file.error() != QFileDevice::NoError)
            return fail(file.errorString());
        if (slice.isEmpty())
            break;
        out.Bytes += slice;
        // The file may grow while it is read.
        if (out.Bytes.size() > MaxFileSize)
            return fail(QStringLiteral("The file is larger than 256 MB"));
        if (file.size() > Slice && progress &&
            !progress(
                static_cast<int>(out.Bytes.size() * 1000 / std::max<qint64>(file.size(), 1)))) {
            out.Bytes.clear();
            out.CalledOff = true;
            return out;
        }
    }
    return out;
}

QString WriteWholeFile(const QString& fileName, const QByteArray& bytes,
                       QFileDevice::Permissions permissions) {
    QSaveFile file(fileName);
    // Unbuffered: a failure while the buffer is flushed at commit() goes unnoticed there, and
    // the cut-off file would replace the old one.
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (ok && permissions)
        file.setPermissions(permissions);
    // A short write reports no error of its own; the next write meets it and gives the reason
    // (a full disk, a file-size limit).
    for (qint64 done = 0; ok && done < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        ok = n > 0;
        done += n;
    }
    if (ok && file.commit())
        return {};
    QString reason = file.errorString();
    file.cancelWriting();
    return reason;
}

} // namespace scrivlet
