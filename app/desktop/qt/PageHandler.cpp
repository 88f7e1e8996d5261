// xdg-mime answers for every desktop that follows the shared MIME lists, the portal's
// included; it names the entry, whose Exec line names the program.
#include "app/desktop/qt/PageHandler.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace scrivlet {

namespace {

const QString OwnEntry = QStringLiteral("scrivlet.desktop");

// The program an entry's Exec line starts, without its folder.
QString ProgramOfEntry(const QString& path) {
    // Takes the first Exec line of the main group and drops its folder and arguments. An entry
    // that cannot be opened, is over 1 MiB or has no such line gives an empty string.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text) || file.size() > qint64(1024) * 1024)
        return {};
    bool inMain = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Each group header switches the flag, because further groups such as "[Desktop Action
        // new-window]" can hold Exec lines of their own, which must not be taken for the
        // program's.
        if (line.startsWith(QLatin1Char('[')))
            inMain = line == QLatin1String("[Desktop Entry]");
        else if (inMain && line.startsWith(QLatin1String("Exec="))) {
            const QString exec = line.mid(5).trimmed();
            // A quoted command may hold spaces: "/opt/My App/run" %u gives /opt/My App/run, then
            // run. An unquoted one ends at its first space.
            const QString command = exec.startsWith(QLatin1Char('"'))
                                        ? exec.mid(1).section(QLatin1Char('"'), 0, 0)
                                        : exec.section(QLatin1Char(' '), 0, 0);
            return QFileInfo(command).fileName();
        }
    }
    return {};
}

} // namespace

QString DesktopPageHandler() {
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return {};
    QProcess query;
    query.start(xdgMime,
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
    // The caller is blocked meanwhile: up to three seconds here, and one more for the killed
    // process to end.
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return {};
    }
    // The output ends in a newline, hence the trim; of a list "a.desktop;b.desktop" only a.desktop
    // is kept.
    return QString::fromUtf8(query.readAllStandardOutput())
        .trimmed()
        .section(QLatin1Char(';'), 0, 0);
}

bool IsThisProgram(const QString& desktopEntry) {
    if (desktopEntry.isEmpty())
        return false;
    // Decided by name alone, so it holds even where the entry's file cannot be found or read.
    if (desktopEntry.compare(OwnEntry, Qt::CaseInsensitive) == 0)
        return true;
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopEntry);
    const QString program = path.isEmpty() ? QString() : ProgramOfEntry(path);
    // File names are compared without folders, so an entry with a bare command matches as one with
    // a full path does. An empty name, from a missing or unreadable entry, never matches.
    return !program.isEmpty() &&
           program == QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString NoBrowserSet() {
    return QStringLiteral(
        "No browser is set for web pages: the desktop would open the preview in Scrivlet "
        "itself.\n\nInstall a web browser, or set the one you have for web pages, for example "
        "with:\n    xdg-mime default firefox.desktop text/html");
}

} // namespace scrivlet
