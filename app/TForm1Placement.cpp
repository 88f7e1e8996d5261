// The window's place and size: whole on its screen at the first start, waiting to be shown,
// and the room the encoding hint takes.
#include "app/TForm1.h"
#include "app/controls/qt/HintLabel.h"
#include "app/desktop/qt/WindowPlacement.h"
#include "app/page/qt/PageSession.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <QWindow>

namespace scrivlet {

void TForm1::ShowWholeWindow() {
    const QScreen* on = screen();
    if (on == nullptr)
        return;
    // Wide enough for the whole bar: the maker's link gives way first in a narrow window, and
    // the designed width leaves it no room with today's fonts.
    const int withLink = minimumSizeHint().width() - Panel1->minimumSizeHint().width() +
                         Panel1->sizeHint().width() + Label1->sizeHint().width();
    if (width() < withLink)
        resize(withLink, height());
    const QRect outer = frameGeometry();
    const QRect fitted = FitWithin(outer, on->availableGeometry());
    if (fitted == outer)
        return;
    // Placed by the inner geometry: a move of the outer one is taken by some window managers as
    // the inner place, the frame then added above it.
    setGeometry(QRect(geometry().topLeft() + (fitted.topLeft() - outer.topLeft()),
                      size() - (outer.size() - fitted.size())));
}

void TForm1::WaitUntilExposed() {
    // A window that is never exposed (started minimised) does not hold up the load for long.
    QElapsedTimer waited;
    waited.start();
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(5);
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TForm1::SettleLayout() {
    // The layouts pass a change up one level per round of their requests.
    for (int level = 0; level < 3; ++level)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void TForm1::ShowSourceHint(const QString& reason, const QString& encoding) {
    ReopenEncodingAction->setEnabled(true);
    if (encoding.isEmpty()) {
        HintLine->hide();
        // A window the hint made taller gives the room back.
        if (FHintGrowth > 0) {
            SettleLayout();
            resize(width(), std::max(height() - FHintGrowth, minimumHeight()));
            FHintGrowth = 0;
        }
        return;
    }
    const int before = height();
    HintLine->ShowHint(
        QStringLiteral("%1 was read as Windows-1252, but %2. Tools \u25B8 Reopen with "
                       "Encoding\u2026 (%3) reads it as %4.")
            .arg(QFileInfo(Session->SourceFileName()).fileName(), reason,
                 ReopenEncodingAction->shortcut().toString(QKeySequence::NativeText), encoding));
    SettleLayout();
    const int grown = std::max(0, height() - before);
    FHintGrowth += grown;
    // Grown downwards, the window may now run below the screen's edge: it moves up instead.
    if (grown > 0 && screen() != nullptr) {
        const QRect outer = frameGeometry();
        const QRect fitted = FitWithin(outer, screen()->availableGeometry());
        if (fitted.topLeft() != outer.topLeft())
            move(pos() + (fitted.topLeft() - outer.topLeft()));
    }
}

} // namespace scrivlet
