// Keeping a stored window place within reach, and a shown window on its screen.
#include "app/desktop/qt/WindowPlacement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace scrivlet {

namespace {

QRect TitleBar(const QRect& frame, int titleHeight) {
    return QRect(frame.left(), frame.top(), std::max(frame.width(), 1), std::max(titleHeight, 1));
}

// The area holding the largest part of the strip; null when none holds any of it.
const QRect* AreaUnder(const QRect& strip, const QList<QRect>& areas) {
    const QRect* best = nullptr;
    qint64 bestShare = 0;
    for (const QRect& a : areas) {
        const QRect part = strip.intersected(a);
        const qint64 share = part.isEmpty() ? 0 : qint64(part.width()) * part.height();
        if (share > bestShare) {
            best = &a;
            bestShare = share;
        }
    }
    return best;
}

} // namespace

QRect PlaceWindow(QRect frame, const QList<QRect>& areas, const QRect& primary, int titleHeight) {
    if (areas.isEmpty() || primary.isEmpty())
        return frame; // nothing known about the screens
    const QRect* under = AreaUnder(TitleBar(frame, titleHeight), areas);
    const QRect area = under ? *under : primary;
    frame.setSize(frame.size().boundedTo(area.size()));

    // Checked again at the bounded size: a narrower title bar may have left the screens.
    if (AreaUnder(TitleBar(frame, titleHeight), areas))
        return frame;
    const int width = std::max(frame.width(), 1);
    const int height = std::max(frame.height(), 1);
    frame.moveLeft(std::clamp(frame.left(), primary.left(),
                              std::max(primary.left(), primary.right() + 1 - width)));
    frame.moveTop(std::clamp(frame.top(), primary.top(),
                             std::max(primary.top(), primary.bottom() + 1 - height)));
    return frame;
}

QRect FitWithin(QRect frame, const QRect& area) {
    if (area.isEmpty())
        return frame;
    frame.setSize(frame.size().boundedTo(area.size()));
    frame.moveLeft(std::clamp(frame.left(), area.left(), area.right() + 1 - frame.width()));
    frame.moveTop(std::clamp(frame.top(), area.top(), area.bottom() + 1 - frame.height()));
    return frame;
}

QRect PlaceToStore(const QRect& shown, const QPoint& stored, bool positionKnown) {
    return positionKnown ? shown : QRect(stored, shown.size());
}

bool WindowPositionKnown(const QString& platformName) {
    return !platformName.startsWith(QLatin1String("wayland"));
}

void ShowWhole(QWidget& window) {
    const QScreen* on = window.screen();
    if (on == nullptr)
        return;
    const QRect outer = window.frameGeometry();
    const QRect fitted = FitWithin(outer, on->availableGeometry());
    if (fitted == outer)
        return;
    // Placed by the inner geometry: a move of the outer one is taken by some window managers as
    // the inner place, the frame then added above it.
    window.setGeometry(QRect(window.geometry().topLeft() + (fitted.topLeft() - outer.topLeft()),
                             window.size() - (outer.size() - fitted.size())));
}

void MoveOntoItsScreen(QWidget& window) {
    if (window.screen() == nullptr)
        return;
    const QRect outer = window.frameGeometry();
    const QRect fitted = FitWithin(outer, window.screen()->availableGeometry());
    if (fitted.topLeft() != outer.topLeft())
        window.move(window.pos() + (fitted.topLeft() - outer.topLeft()));
}

void WaitUntilExposed(QWidget& window) {
    QElapsedTimer waited;
    waited.start();
    while (window.windowHandle() && !window.windowHandle()->isExposed() &&
           waited.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(5);
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void SettleLayouts() {
    // The layouts pass a change up one level per round of their requests.
    for (int level = 0; level < 3; ++level)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

} // namespace scrivlet
