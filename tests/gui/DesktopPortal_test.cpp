// Opening a page through the desktop portal, on a private bus of our own: with no portal there,
// with a portal that takes the file, and with one that refuses it.
#include "app/desktop/qt/DesktopPortal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QThread>
#include <gtest/gtest.h>

namespace scrivlet::testing {
namespace {

// A bus with no services to start: only what a test puts on it.
class PrivateBus {
public:
    // Address stays empty when dbus-daemon isn't installed or ends its output before a full line
    // arrives, and the test reads an empty Address as its cue to skip.
    PrivateBus() {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            return;
        QFile config(Dir.filePath("bus.conf"));
        config.open(QIODevice::WriteOnly);
        // The tmpdir form of the address lets the daemon choose a socket name inside Dir. The
        // allow rules open sending, receiving and owning names, so a test connection can claim the
        // portal's name. The file is closed before the daemon starts, so that the daemon reads the
        // whole text.
        config.write(
            "<busconfig><type>session</type><listen>unix:tmpdir=" + QFile::encodeName(Dir.path()) +
            "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
            "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
            "<allow own=\"*\"/></policy></busconfig>");
        config.close();
        Daemon.start("dbus-daemon",
                     {"--nofork", "--print-address=1", "--config-file=" + config.fileName()});
        // A read may bring just part of the line, so this loops until a newline is in; otherwise
        // readLine could return a cut-off address. The ten seconds apply to one wait, not to the
        // loop as a whole.
        while (!Daemon.canReadLine())
            if (!Daemon.waitForReadyRead(10000))
                return;
        Address = QString::fromUtf8(Daemon.readLine()).trimmed();
    }
    // Qt keeps connections by name for the whole process, so they are dropped here, while the
    // daemon still runs. Waiting after the kill lets the process end before Daemon and then Dir
    // are destroyed.
    ~PrivateBus() {
        for (const QString& name : Names)
            QDBusConnection::disconnectFromBus(name);
        Daemon.kill();
        Daemon.waitForFinished();
    }
    QDBusConnection Connect(const QString& name) {
        // Asking Qt for a name already in use returns the existing connection, so callers need a
        // fresh name for a new one.
        Names << name;
        return QDBusConnection::connectToBus(Address, name);
    }
    QString Address;

private:
    QTemporaryDir Dir;
    QProcess Daemon;
    QStringList Names;
};

// The portal's side of OpenFile: which file the descriptor it got names.
class FakePortal : public QDBusVirtualObject {
public:
    explicit FakePortal(bool refuse) : Refuse(refuse) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
        if (message.interface() != "org.freedesktop.portal.OpenURI" ||
            message.member() != "OpenFile")
            return false;
        // OpenFile's arguments are the parent window, the descriptor and the options, hence index
        // 1.
        const auto fd = message.arguments().value(1).value<QDBusUnixFileDescriptor>();
        {
            QMutexLocker lock(&Lock);
            // The descriptor has a number of its own on this side, so the file is identified by
            // the link in /proc, which must be read while fd still holds it open. Recording comes
            // before the reply, so a caller that has its answer finds the file already in
            // Opened().
            Files << QFile::symLinkTarget(QString("/proc/self/fd/%1").arg(fd.fileDescriptor()));
        }
        bus.send(Refuse ? message.createErrorReply(QDBusError::AccessDenied, "no")
                        : message.createReply(QVariant::fromValue(
                              QDBusObjectPath("/org/freedesktop/portal/desktop/request/1/t"))));
        return true;
    }
    QStringList Opened() {
        QMutexLocker lock(&Lock);
        return Files;
    }

private:
    const bool Refuse;
    QMutex Lock;
    QStringList Files;
};

TEST(DesktopPortal, OpensThroughThePortalElseAsBefore) {
    PrivateBus bus;
    if (bus.Address.isEmpty())
        GTEST_SKIP() << "no dbus-daemon to run a private bus";
    QTemporaryDir dir;
    const QString page = QDir(dir.path()).filePath("temp.html");
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<p>page");
    file.close();

    enum Portal { None, Takes, Refuses };
    struct Case {
        Portal portal;
        PortalAnswer answer;
    } cases[] = {{None, PortalAnswer::NoPortal},
                 {Takes, PortalAnswer::Opened},
                 {Refuses, PortalAnswer::Refused}};
    // The portal answers on a thread of its own while the caller waits for it.
    QThread portalThread;
    portalThread.start();
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.portal));
        const QString suffix = QString::number(round++);
        QDBusConnection portalSide = bus.Connect("portal" + suffix);
        auto* fake = new FakePortal(c.portal == Refuses);
        // The fake has no parent, which moving to another thread requires. Its deletion is tied to
        // the end of that thread, which covers the round that never registers it too.
        fake->moveToThread(&portalThread);
        QObject::connect(&portalThread, &QThread::finished, fake, &QObject::deleteLater);
        if (c.portal != None) {
            // The object goes up before the name, so whoever sees the name owned finds the object
            // behind it.
            ASSERT_TRUE(portalSide.registerVirtualObject("/org/freedesktop/portal/desktop", fake));
            ASSERT_TRUE(portalSide.registerService("org.freedesktop.portal.Desktop"));
        }
        const QDBusConnection client = bus.Connect("client" + suffix);
        ASSERT_TRUE(client.isConnected());
        EXPECT_EQ(OpenThroughPortal(client, page), c.answer);
        // What Qt's own opener (xdg-open on a plain desktop) is handed.
        QTextBrowser fallback;
        // With this handler set, a file URL given to Qt's opener ends up as the browser's source
        // and starts no program. An empty source therefore means that the opener wasn't used.
        QDesktopServices::setUrlHandler("file", &fallback, "setSource");
        EXPECT_TRUE(OpenWithDesktop(client, QUrl::fromLocalFile(page)));
        EXPECT_EQ(fallback.source().isEmpty(), c.answer == PortalAnswer::Opened);
        if (c.portal != None) {
            // The page is there twice because both calls above go to the portal. The refusing
            // portal lists it twice as well, since it records before it refuses.
            EXPECT_EQ(fake->Opened().join('|').toStdString(), (page + '|' + page).toStdString());
        }
        // This connection stays open until bus is destroyed, so the name has to be given up here;
        // the next round's registerService, made from another connection, would otherwise fail.
        portalSide.unregisterService("org.freedesktop.portal.Desktop");
        portalSide.unregisterObject("/org/freedesktop/portal/desktop");
    }
    QDesktopServices::unsetUrlHandler("file");
    portalThread.quit();
    // A QThread must not be destroyed while it runs. Waiting also sees the fakes deleted before
    // the bus goes down.
    portalThread.wait();

    // No bus at all: straight to Qt's opener.
    EXPECT_EQ(OpenThroughPortal(QDBusConnection("none"), page), PortalAnswer::NoPortal);
}

} // namespace
} // namespace scrivlet::testing
