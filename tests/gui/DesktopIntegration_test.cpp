// The window on a desktop: its icon, where it opens, files handed over by the desktop entry,
// and what it tells when the desktop has no program to open a page with.
#include "MainWindowFixture.h"

#include "app/desktop/qt/ProgramIcon.h"

#include <QIcon>
#include <QPixmap>

namespace scrivlet::testing {
namespace {

TEST(ProgramIconTest, IconResourceIsLinkedIn) {
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull()) << "the icon's resources are not linked into the program";
    EXPECT_EQ(icon.pixmap(QSize(64, 64)).size(), QSize(64, 64));
}

} // namespace
} // namespace scrivlet::testing
