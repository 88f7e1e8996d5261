// The program's own icon, for its windows and the task bar.
#pragma once

#include <QIcon>

namespace scrivlet {

// The icon from the resources linked into the program; a null icon when they are not there.
QIcon ProgramIcon();

} // namespace scrivlet
