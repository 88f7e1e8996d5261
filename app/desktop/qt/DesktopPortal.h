// Opening a file through the desktop portal (xdg-desktop-portal). The portal hands the program
// it starts the file itself, so a browser in a snap or Flatpak shows a page that it could not
// read from its folder.
#pragma once

#include <QString>
#include <QUrl>

class QDBusConnection;

namespace scrivlet {

enum class PortalAnswer {
    Opened,   // the portal took the file
    NoPortal, // no bus, or no portal on it
    Refused,  // the portal answered with an error, or did not answer in time
};

// Asks the portal on Bus to open the local file at Path with the program the desktop
// associates with it. Never starts a bus; it may start the portal, as the bus does on a call.
PortalAnswer OpenThroughPortal(const QDBusConnection& bus, const QString& path);

// A local file through the portal when it takes it, anything else (and a file the portal does
// not take) as Qt opens it: xdg-open on a plain desktop.
bool OpenWithDesktop(const QDBusConnection& bus, const QUrl& url);

// The user's session bus, when the session has one; a disconnected bus otherwise, so that no
// bus is started just to open a page.
QDBusConnection SessionBusIfAny();

} // namespace scrivlet
