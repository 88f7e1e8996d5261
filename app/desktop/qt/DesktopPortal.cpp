// The portal's OpenURI interface: OpenFile takes a file descriptor, so the file need not lie
// where the opening program may look. Its answer is a request handle; how the user's choice of
// program turns out comes later as a signal, which a preview has no use for.
#include "app/desktop/qt/DesktopPortal.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariantMap>
#include <fcntl.h>
#include <unistd.h>

namespace scrivlet {

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString OpenUriInterface = QStringLiteral("org.freedesktop.portal.OpenURI");
// The portal answers at once and asks the user later; a portal that hangs must not freeze the
// window for long.
constexpr int PortalTimeoutMs = 3000;

bool PortalOnBus(const QDBusConnection& bus) {
    const QDBusConnectionInterface* names = bus.interface();
    if (!names)
        return false;
    const QDBusReply<bool> running = names->isServiceRegistered(PortalService);
    if (running.isValid() && running.value())
        return true;
    const QDBusReply<QStringList> startable = names->activatableServiceNames();
    return startable.isValid() && startable.value().contains(PortalService);
}

} // namespace

PortalAnswer OpenThroughPortal(const QDBusConnection& bus, const QString& path) {
    if (!bus.isConnected() || !PortalOnBus(bus))
        return PortalAnswer::NoPortal;
    QDBusMessage call;
    if (bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return PortalAnswer::Refused;
        const QDBusUnixFileDescriptor handle(fd); // holds a copy of its own
        ::close(fd);
        call = QDBusMessage::createMethodCall(PortalService, PortalPath, OpenUriInterface,
                                              QStringLiteral("OpenFile"));
        call << QString() << QVariant::fromValue(handle) << QVariantMap();
    } else {
        call = QDBusMessage::createMethodCall(PortalService, PortalPath, OpenUriInterface,
                                              QStringLiteral("OpenURI"));
        call << QString() << QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)
             << QVariantMap();
    }
    const QDBusMessage reply = bus.call(call, QDBus::Block, PortalTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage ? PortalAnswer::Opened
                                                      : PortalAnswer::Refused;
}

bool OpenWithDesktop(const QDBusConnection& bus, const QUrl& url) {
    if (url.isLocalFile() && OpenThroughPortal(bus, url.toLocalFile()) == PortalAnswer::Opened)
        return true;
    return QDesktopServices::openUrl(url);
}

QDBusConnection SessionBusIfAny() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") ||
        (!runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus")))))
        return QDBusConnection::sessionBus();
    return QDBusConnection(QString());
}

} // namespace scrivlet
