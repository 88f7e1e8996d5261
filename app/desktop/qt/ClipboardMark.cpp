// A private format with this process's id marks what the program put on the clipboard.
#include "app/desktop/qt/ClipboardMark.h"

#include <QCoreApplication>
#include <QMimeData>

namespace scrivlet {

namespace {

const QString Format = QStringLiteral("application/x-scrivlet-owner");

QByteArray Owner() {
    return QByteArray::number(QCoreApplication::applicationPid());
}

} // namespace

void MarkAsOurs(QMimeData& data) {
    data.setData(Format, Owner());
}

bool IsOurs(const QMimeData* data) {
    return data && data->hasFormat(Format) && data->data(Format) == Owner();
}

} // namespace scrivlet
