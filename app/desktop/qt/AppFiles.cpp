// The one place that decides where the program's files live.
#include "app/desktop/qt/AppFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace scrivlet {

namespace {

QString PerUserFile(QStandardPaths::StandardLocation where, const QString& name) {
    const QString dir = QStandardPaths::writableLocation(where);
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}

} // namespace

AppFiles AppFiles::Default() {
    const QDir programDir(QCoreApplication::applicationDirPath());
    const bool besideProgram = QFileInfo(programDir.path()).isWritable();
    const auto ownFile = [&](QStandardPaths::StandardLocation perUser, const QString& name) {
        return besideProgram ? programDir.filePath(name) : PerUserFile(perUser, name);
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
