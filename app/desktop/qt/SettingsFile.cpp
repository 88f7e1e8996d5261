// Reading and writing "scrivlet.ini" through QSettings' INI format.
#include "app/desktop/qt/SettingsFile.h"

#include "app/desktop/qt/AppFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace scrivlet {

namespace {

// Ours holds six short values; anything much larger is not ours to read at every start.
constexpr qint64 MaxSettingsSize = qint64(1024) * 1024;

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

bool SettingsFile::Usable() const {
    // QSettings would wait for ever on a FIFO and follow a link to another user's file.
    return IsOwnFileUsable(FPath) && QFileInfo(FPath).size() <= MaxSettingsSize;
}

WindowSettings SettingsFile::Read(const WindowSettings& defaults) const {
    WindowSettings out = defaults;
    if (!Usable())
        return out;
    const QSettings s(FPath, QSettings::IniFormat);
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
    out.PageForm = s.value(QStringLiteral("page/form"), defaults.PageForm).toString();
    out.TemplateFile =
        s.value(QStringLiteral("page/templatefile"), defaults.TemplateFile).toString();
    return out;
}

bool SettingsFile::Write(const WindowSettings& settings, const QVariantMap& otherKeys) {
    FError.clear();
    // A FIFO, a folder or a link in its place is left alone: it is not ours to replace.
    if (!IsOwnFileUsable(FPath))
        return true;
    FError = MakeFolderFor(FPath);
    if (!FError.isEmpty())
        return false;
    // Written afresh beside it and then put in its place: keys of the old file are not carried
    // over, and a link planted under the new name is replaced, never followed.
    const QString fresh = FPath + QStringLiteral(".new");
    QFile::remove(fresh);
    {
        QSettings s(fresh, QSettings::IniFormat);
        s.setValue(QStringLiteral("window/left"), settings.Geometry.x());
        s.setValue(QStringLiteral("window/top"), settings.Geometry.y());
        s.setValue(QStringLiteral("window/width"), settings.Geometry.width());
        s.setValue(QStringLiteral("window/height"), settings.Geometry.height());
        s.setValue(QStringLiteral("dir/open"), StoredFolder(settings.OpenFolder));
        s.setValue(QStringLiteral("dir/save"), StoredFolder(settings.SaveFolder));
        // Off is the default: a file that never had the option gets no section for it.
        if (settings.AsciiSafePages)
            s.setValue(QStringLiteral("page/asciisafe"), 1);
        if (!settings.PageForm.isEmpty())
            s.setValue(QStringLiteral("page/form"), settings.PageForm);
        if (!settings.TemplateFile.isEmpty())
            s.setValue(QStringLiteral("page/templatefile"), settings.TemplateFile);
        // The live view and Open Recent keep their own keys, which a run that never touched them
        // leaves as they were.
        if (QFileInfo(FPath).size() <= MaxSettingsSize) {
            const QSettings old(FPath, QSettings::IniFormat);
            for (const QString& key : old.allKeys())
                if (key.startsWith(QStringLiteral("liveview/")) ||
                    key.startsWith(QStringLiteral("recent/")))
                    s.setValue(key, old.value(key));
        }
        for (auto key = otherKeys.cbegin(); key != otherKeys.cend(); ++key)
            s.setValue(key.key(), key.value());
        s.sync();
        if (s.status() != QSettings::NoError) {
            FError = WhyNotWritable(fresh);
            QFile::remove(fresh);
            return false;
        }
    }
    if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(FPath).constData()) !=
        0) {
        FError = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(fresh);
        return false;
    }
    return true;
}

} // namespace scrivlet
