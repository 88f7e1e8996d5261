// The one place that decides where the program's files live.
#include "app/desktop/qt/AppFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace scrivlet {

bool IsPrivateFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (info.isSymLink() || !info.isDir() || info.ownerId() != ::geteuid())
        return false;
    return !(info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther)) &&
           info.isWritable();
}

bool IsOwnFileUsable(const QString& path) {
    const QFileInfo info(path);
    return !info.isSymLink() && (!info.exists() || info.isFile());
}

QString MakeFolderFor(const QString& file) {
    const QString folder = QFileInfo(file).absolutePath();
    if (QFileInfo(folder).isDir())
        return {};
    // Made one level at a time, so that the reason names the level that failed.
    std::filesystem::path made;
    for (const auto& part : std::filesystem::path(QFile::encodeName(folder).toStdString())) {
        made /= part;
        std::error_code ec;
        if (std::filesystem::is_directory(made, ec))
            continue;
        if (std::filesystem::exists(std::filesystem::symlink_status(made, ec)))
            ec = std::make_error_code(std::errc::not_a_directory);
        else if (std::filesystem::create_directory(made, ec) || !ec)
            continue;
        return QStringLiteral("Cannot create the folder %1: %2")
            .arg(QDir::toNativeSeparators(QFile::decodeName(made.c_str())),
                 QString::fromLocal8Bit(ec.message()));
    }
    return {};
}

AppFiles AppFiles::Default() {
    const QDir programDir(QCoreApplication::applicationDirPath());
    // A build folder is known by CMake's cache beside the program.
    const bool besideProgram =
        QFileInfo::exists(programDir.filePath(QStringLiteral("CMakeCache.txt"))) &&
        IsPrivateFolder(programDir.path());
    const auto ownFile = [&](QStandardPaths::StandardLocation perUser, const QString& name) {
        if (besideProgram)
            return programDir.filePath(name);
        const QString dir = QStandardPaths::writableLocation(perUser);
        QDir().mkpath(dir); // a failure is told, with its reason, when a file is written there
        return QDir(dir).filePath(name);
    };

    AppFiles files;
    files.Settings = ownFile(QStandardPaths::AppConfigLocation, QStringLiteral("scrivlet.ini"));
    files.PreviewPage = ownFile(QStandardPaths::AppDataLocation, QStringLiteral("temp.html"));
    files.RecoveryFolder = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                               .filePath(QStringLiteral("recovery"));
    // Only read: beside the program in a build, in the shared data folder once installed.
    const QStringList candidates = {
        programDir.filePath(QStringLiteral("help.html")),
        programDir.filePath(QStringLiteral("../share/scrivlet/help.html"))};
    files.HelpPage = candidates.front();
    for (const QString& c : candidates) {
        if (QFileInfo::exists(c)) {
            files.HelpPage = QDir::cleanPath(c);
            break;
        }
    }
    return files;
}

} // namespace scrivlet
