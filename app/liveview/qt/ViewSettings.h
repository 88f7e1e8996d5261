// The live view's place between runs, kept in the settings file beside the window's own keys.
#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

namespace scrivlet {

struct ViewSettings {
    bool Shown = false;
    QList<int> Sizes; // the result pane and the side beside it; empty: not set yet
};

ViewSettings ReadViewSettings(const QString& settingsFile);
// The keys to store, for the settings file's one writer (SettingsFile::Write).
QVariantMap ViewSettingsKeys(const ViewSettings& settings);

} // namespace scrivlet
