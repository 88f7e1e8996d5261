// Dialog windows' flags and title width.
#include "app/desktop/qt/DialogWindow.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>

namespace scrivlet {

int ReadableTitleWidth(const QWidget& box) {
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int title = QFontMetrics(font).horizontalAdvance(box.windowTitle());
    // Room for the window menu's icon and the buttons the window manager puts beside the title.
    const int button = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    return title + 4 * button;
}

void MakeDialogWindow(QWidget& box, bool closeButton) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closeButton)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    box.setWindowFlags(flags);
    const int width = ReadableTitleWidth(box);
    // A message box sizes itself to its text when it shows, over any minimum width it is given;
    // a stretch in its grid is what it keeps.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout());
        grid != nullptr && qobject_cast<QMessageBox*>(&box) != nullptr) {
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
        // Of one size: window managers that ignore the flags leave out maximize then.
        grid->setSizeConstraint(QLayout::SetFixedSize);
        return;
    }
    box.setMinimumWidth(width);
}

} // namespace scrivlet
