// The idle trim of the heap.
#include "app/memory/qt/IdleHeapTrim.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>

namespace scrivlet {

IdleHeapTrim::IdleHeapTrim(std::chrono::milliseconds quiet, std::function<void()> giveBack,
                           std::function<void()> ready)
    : FQuiet(quiet), FGiveBack(std::move(giveBack)), FReady(std::move(ready)) {
    FWake.setSingleShot(true);
    // The timeout only wakes the loop; the trim waits for the loop's next idle moment.
    connect(&FWake, &QTimer::timeout, this, [] {});
    // Both this dispatcher and the application object below must already exist, so an IdleHeapTrim
    // can only be built after QApplication.
    connect(QAbstractEventDispatcher::instance(thread()), &QAbstractEventDispatcher::aboutToBlock,
            this, &IdleHeapTrim::AboutToWait);
    QCoreApplication::instance()->installEventFilter(this);
    Arm();
}

void IdleHeapTrim::Arm() {
    // FArmed is false only before the first arming and after a trim, so further input just
    // restarts the clock without calling FReady again.
    if (!FArmed)
        FReady();
    FArmed = true;
    FSinceArmed.start();
}

bool IdleHeapTrim::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::Drop:
        Arm();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void IdleHeapTrim::AboutToWait() {
    if (!FArmed)
        return;
    const auto left = FQuiet - std::chrono::milliseconds(FSinceArmed.elapsed());
    if (left.count() > 0) {
        // A running timer is left alone: with 1000 ms of quiet and input at 400, it fires at 1000,
        // finds 400 left and starts again for that.
        if (!FWake.isActive())
            FWake.start(left);
        return;
    }
    FArmed = false;
    FGiveBack();
}

} // namespace scrivlet
