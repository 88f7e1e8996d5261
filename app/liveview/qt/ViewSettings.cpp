// Section "liveview" of scrivlet.ini; sizes as a comma-separated list of pixels.
#include "app/liveview/qt/ViewSettings.h"

#include <QSettings>

namespace scrivlet {

// Reads and writes the view's shown flag and sizes under the same two keys, so what
// ViewSettingsKeys returns can be read back by ReadViewSettings. A missing file or key gives a
// hidden view and no sizes.
ViewSettings ReadViewSettings(const QString& settingsFile) {
    const QSettings s(settingsFile, QSettings::IniFormat);
    ViewSettings out;
    out.Shown = s.value(QStringLiteral("liveview/shown"), false).toBool();
    const QStringList sizes = s.value(QStringLiteral("liveview/sizes")).toStringList();
    for (const QString& size : sizes) {
        bool ok = false;
        const int pixels = size.trimmed().toInt(&ok);
        if (!ok || pixels < 0) {
            // One bad entry voids the whole list: "300, x, 200" gives no sizes, not two.
            out.Sizes.clear();
            break;
        }
        out.Sizes << pixels;
    }
    return out;
}

QVariantMap ViewSettingsKeys(const ViewSettings& settings) {
    QStringList sizes;
    for (const int size : settings.Sizes)
        sizes << QString::number(size);
    return {{QStringLiteral("liveview/shown"), settings.Shown},
            {QStringLiteral("liveview/sizes"), sizes}};
}

} // namespace scrivlet
