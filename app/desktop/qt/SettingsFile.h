// The settings file "scrivlet.ini": the window's place, the dialogs' last folders and the
// page options.
#pragma once

#include <QRect>
#include <QString>
#include <QVariantMap>

namespace scrivlet {

struct WindowSettings {
    QRect Geometry{37, 574, 384, 165}; // outer position and size
    QString OpenFolder;                // empty: the user's home folder
    QString SaveFolder;
    bool PlaceStored = false;    // the file held the window's place (not a first start)
    bool AsciiSafePages = false; // pages made pure ASCII, every other character as "&#N;"
    // The form Make Web Page writes: empty for the classic page, "html5", or "file" for the
    // template in TemplateFile (the last one chosen, kept while another form is in use).
    QString PageForm;
    QString TemplateFile;
};

class SettingsFile {
public:
    explicit SettingsFile(QString path) : FPath(std::move(path)) {}

    // Missing or unreadable values give those of Defaults; nothing is reported.
    WindowSettings Read(const WindowSettings& defaults) const;
    // False when the file cannot be written; ErrorString() then gives the system's reason.
    // OtherKeys are the keys of the program's other parts ("liveview/..."), written beside the
    // window's; those not given keep the values the file holds.
    bool Write(const WindowSettings& settings, const QVariantMap& otherKeys = {});
    QString ErrorString() const { return FError; }
    // False for a file that is not ours to read or replace: no regular file (a FIFO would
    // block), a link, or one too large to be ours.
    bool Usable() const;

    // A folder as stored: without a trailing separator, except the root.
    static QString StoredFolder(const QString& folder);

private:
    QString FPath;
    QString FError;
};

} // namespace scrivlet
