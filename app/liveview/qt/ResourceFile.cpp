// The file is opened without waiting and checked on the open descriptor, so a name swapped for
// a FIFO or a device between a look and the open is refused all the same.
#include "app/liveview/qt/ResourceFile.h"

#include <QFile>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFileInfo>
#endif

namespace scrivlet {

QByteArray ReadResourceFile(const QString& path) {
    if (path.isEmpty())
        return {};
#if defined(Q_OS_UNIX)
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > MaxResourceFileSize) {
        ::close(fd);
        return {};
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
#else
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > MaxResourceFileSize)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
#endif
    // A file that grew past the limit since the look is read no further.
    QByteArray bytes = file.read(MaxResourceFileSize + 1);
    if (bytes.size() > MaxResourceFileSize)
        return {};
    return bytes;
}

} // namespace scrivlet
