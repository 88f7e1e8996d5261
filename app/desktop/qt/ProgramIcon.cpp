// The icon sits in a static library's resources, which the linker leaves out unless something
// names their initialiser: this names it.
#include "app/desktop/qt/ProgramIcon.h"

#include <QPixmap>

// At global scope: the macro declares the initialiser where it stands.
static void LinkIconResources() {
    Q_INIT_RESOURCE(scrivlet);
}

namespace scrivlet {

QIcon ProgramIcon() {
    LinkIconResources();
    const QPixmap pixmap(QStringLiteral(":/scrivlet.png"));
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

} // namespace scrivlet
