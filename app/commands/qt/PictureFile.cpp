// A picture's size from its header.
#include "app/commands/qt/PictureFile.h"

#include <QDir>
#include <QFile>
#include <QImageReader>

namespace scrivlet {

PictureFile ReadPictureFile(const QString& fileName) {
    const QString name = QDir::toNativeSeparators(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("Cannot open %1:\n%2.").arg(name, file.errorString())};
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    QSize size = reader.canRead() ? reader.size() : QSize();
    if (!size.isValid())
        return {{},
                QStringLiteral("%1 is not a picture that can be read:\n%2.")
                    .arg(name, reader.errorString())};
    // Turned a quarter either way, the picture shows its width as its height.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    return {size, {}};
}

} // namespace scrivlet
