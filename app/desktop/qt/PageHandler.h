// Which program the desktop opens web pages with, and whether that is this one: where no
// browser is installed, this program's own desktop entry is the one left for web pages.
#pragma once

#include <QString>

namespace scrivlet {

// The desktop entry ("firefox.desktop") that opens web pages here; empty when none is set or
// the desktop cannot be asked.
QString DesktopPageHandler();

// True when DesktopEntry starts this program: its own entry, or any entry whose command is
// this program.
bool IsThisProgram(const QString& desktopEntry);

// What Preview says instead of opening a page in this program.
QString NoBrowserSet();

} // namespace scrivlet
