// The idle trim: once per spell of input, only when the loop waits, never in the middle of
// busy work that keeps the loop turning.
#include "app/memory/qt/IdleHeapTrim.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>

namespace scrivlet {
namespace {

using namespace std::chrono_literals;

constexpr auto Quiet = 60ms;

// Runs the event loop for Span with a timer that wakes it every 10 ms, as a cursor's blink does.
void RunLoop(std::chrono::milliseconds span) {
    QEventLoop loop;
    QTimer blink;
    QObject::connect(&blink, &QTimer::timeout, [] {});
    blink.start(10ms);
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}

// Turns the loop without ever letting it wait, as a load showing its progress does.
void KeepBusy(std::chrono::milliseconds span) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < span.count())
        QCoreApplication::processEvents();
}

TEST(IdleHeapTrim, GivesBackOnceAfterEachSpellOfInput) {
    int trims = 0, readied = 0;
    IdleHeapTrim trim(
        Quiet, [&] { ++trims; }, [&] { ++readied; });
    QWidget widget;

    KeepBusy(3 * Quiet);
    EXPECT_EQ(trims, 0) << "a loop that never waits was trimmed";
    RunLoop(3 * Quiet);
    EXPECT_EQ(trims, 1) << "armed from the start";
    EXPECT_EQ(readied, 1);
    RunLoop(3 * Quiet);
    EXPECT_EQ(trims, 1) << "a timer's wake-up armed it again";

    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(&widget, &key);
    QApplication::sendEvent(&widget, &key);
    EXPECT_EQ(readied, 2) << "readied once for the work after a trim";
    RunLoop(Quiet / 3);
    EXPECT_EQ(trims, 1) << "trimmed before the quiet time had passed";
    RunLoop(3 * Quiet);
    EXPECT_EQ(trims, 2) << "a key armed it again";

    trim.Arm();
    RunLoop(3 * Quiet);
    EXPECT_EQ(trims, 3);
}

} // namespace
} // namespace scrivlet
