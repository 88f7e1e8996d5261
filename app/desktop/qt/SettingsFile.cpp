// Reading and writing "scrivlet.ini" through QSettings' INI format.
#include "app/desktop/qt/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>

namespace scrivlet {

namespace {

const QString FileName = QStringLiteral("scrivlet.ini");

int ReadInt(const QSettings& s, const QString& key, int fallback) {
    bool ok = false;
    const int v = s.value(key).toString().trimmed().toInt(&ok);
    return ok ? v : fallback;
}

QString ReadFolder(const QSettings& s, const QString& key, const QString& fallback) {
    QString v = s.value(key).toString();
    // A drive-letter folder ("c:\", the old default) does not exist here.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (v.isEmpty() || drive.match(v).hasMatch())
        return fallback;
    return v;
}

// QSettings tells only that the write failed; a trial write beside the file gives the
// system's reason (a missing or closed folder, a full disk).
QString WhyNotWritable(const QString& path) {
    QSaveFile trial(path);
    if (!trial.open(QIODevice::WriteOnly))
        return trial.errorString();
    const QByteArray room(4096, ' ');
    const bool written = trial.write(room) == room.size() && trial.flush();
    const QString reason = trial.errorString();
    trial.cancelWriting();
    return written ? QStringLiteral("The file could not be written") : reason;
}

} // namespace

QString SettingsFile::StoredFolder(const QString& folder) {
    if (folder.isEmpty())
        return folder;
    QString f = QDir::cleanPath(folder);
    return QDir::toNativeSeparators(f);
}

WindowSettings SettingsFile::Read(const WindowSettings& defaults) const {
    WindowSettings out = defaults;
    const QSettings s(Path, QSettings::IniFormat);
    if (s.status() != QSettings::NoError)
        return out;
    out.Geometry = QRect(ReadInt(s, QStringLiteral("window/left"), defaults.Geometry.x()),
                         ReadInt(s, QStringLiteral("window/top"), defaults.Geometry.y()),
                         ReadInt(s, QStringLiteral("window/width"), defaults.Geometry.width()),
                         ReadInt(s, QStringLiteral("window/height"), defaults.Geometry.height()));
    out.PlaceStored =
        s.contains(QStringLiteral("window/left")) || s.contains(QStringLiteral("window/top"));
    out.OpenFolder = ReadFolder(s, QStringLiteral("dir/open"), defaults.OpenFolder);
    out.SaveFolder = ReadFolder(s, QStringLiteral("dir/save"), defaults.SaveFolder);
    out.AsciiSafePages =
        ReadInt(s, QStringLiteral("page/asciisafe"), defaults.AsciiSafePages ? 1 : 0) != 0;
    return out;
}

bool SettingsFile::Write(const WindowSettings& settings) {
    Error.clear();
    {
        // An unreadable file gave the defaults and is written anew; left in place, its
        // damage would be reported as a failed write, and copied into the new file.
        QSettings old(Path, QSettings::IniFormat);
        old.allKeys();
        if (old.status() == QSettings::FormatError)
            QFile::remove(Path);
    }
    QSettings s(Path, QSettings::IniFormat);
    s.setValue(QStringLiteral("window/left"), settings.Geometry.x());
    s.setValue(QStringLiteral("window/top"), settings.Geometry.y());
    s.setValue(QStringLiteral("window/width"), settings.Geometry.width());
    s.setValue(QStringLiteral("window/height"), settings.Geometry.height());
    s.setValue(QStringLiteral("dir/open"), StoredFolder(settings.OpenFolder));
    s.setValue(QStringLiteral("dir/save"), StoredFolder(settings.SaveFolder));
    // Off is the default: a file that never had the option keeps the sections it had.
    if (settings.AsciiSafePages)
        s.setValue(QStringLiteral("page/asciisafe"), 1);
    else
        s.remove(QStringLiteral("page"));
    s.sync();
    if (s.status() == QSettings::NoError)
        return true;
    Error = WhyNotWritable(Path);
    return false;
}

} // namespace scrivlet
