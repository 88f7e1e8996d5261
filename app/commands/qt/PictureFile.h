// What the Picture command needs of a picture file, read from its header alone.
#pragma once

#include <QSize>
#include <QString>

namespace scrivlet {

struct PictureFile {
    QSize Size;    // as the picture shows, after its EXIF orientation
    QString Error; // why it is no picture that can be read; empty when it is one
};

// The picture's size without decoding it: a 24-megapixel photo takes as long as a thumbnail.
PictureFile ReadPictureFile(const QString& fileName);

} // namespace scrivlet
