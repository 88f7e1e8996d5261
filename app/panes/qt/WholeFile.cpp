// Reading a whole file, with the checks that keep the window from waiting for ever, and
// writing one.
#include "app/panes/qt/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "text/HugePages.h"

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
    // Read straight into room for the whole file: a slice read apart and then appended is
    // one more copy of a large file, and fresh memory to touch at every slice.
    out.Bytes.resize(file.size());
    AdviseHugePages(out.Bytes.data(), static_cast<std::size_t>(out.Bytes.size()));
    constexpr qint64 Slice = qint64{4} * 1024 * 1024;
    qint64 have = 0;
    while (!file.atEnd()) {
        // The file may grow while it is read.
        if (have == out.Bytes.size())
            out.Bytes.resize(have + Slice);
        const qint64 n =
            file.read(out.Bytes.data() + have, std::min(Slice, out.Bytes.size() - have));
        if (n < 0)
            return fail(file.errorString());
        if (n == 0)
            break;
        have += n;
        if (have > MaxFileSize)
            return fail(QStringLiteral("The file is larger than 256 MB"));
        if (file.size() > Slice && progress &&
            !progress(static_cast<int>(have * 1000 / std::max<qint64>(file.size(), 1)))) {
            out.Bytes.clear();
            out.CalledOff = true;
            return out;
        }
    }
    out.Bytes.truncate(have);
    return out;
}

QString WriteWholeFile(const QString& fileName, const QByteArray& bytes,
                       QFileDevice::Permissions permissions) {
    return WriteWholeFileInPieces(
        fileName, [&](const WriteBytes& write) { return write(bytes.constData(), bytes.size()); },
        permissions);
}

QString WriteWholeFileInPieces(const QString& fileName,
                               const std::function<bool(const WriteBytes&)>& produce,
                               QFileDevice::Permissions permissions) {
    QSaveFile file(fileName);
    // Unbuffered: a failure while the buffer is flushed at commit() goes unnoticed there, and
    // the cut-off file would replace the old one.
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (ok && permissions)
        file.setPermissions(permissions);
    // A short write reports no error of its own; the next write meets it and gives the reason
    // (a full disk, a file-size limit).
    const WriteBytes write = [&](const char* data, qint64 size) {
        for (qint64 done = 0; done < size;) {
            const qint64 n = file.write(data + done, size - done);
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    };
    if (ok)
        ok = produce(write);
    if (ok && file.commit())
        return {};
    QString reason = file.errorString();
    file.cancelWriting();
    return reason;
}

} // namespace scrivlet
