// The program's title: the main window's caption and the title of its message boxes.
#pragma once

#include <QString>

namespace scrivlet {

inline const QString AppTitle = QStringLiteral("Ozmer Tavik Scrivlet");

} // namespace scrivlet
