// Giving the heap's free memory back once the user has left the program alone for a moment.
#pragma once

#include "app/memory/HeapBuffers.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace scrivlet {

// Watches the application's input (keys, clicks, wheel, drops). Once Quiet has passed since
// the last of them and the event loop is about to wait with nothing to do, it gives the heap's
// free memory back, once. A command in quick succession of another still finds the last one's
// buffers; a window left alone holds only what it uses. A busy loop (a load showing progress)
// never waits, so it is never trimmed mid-work. Armed from the start as well: a page named on
// the command line loads with no input at all. The first input after a trim readies the heap
// for the work it may start.
class IdleHeapTrim : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds DefaultQuiet{1000};

    // What giving memory back and readying for work do; the heap's own by default.
    explicit IdleHeapTrim(std::chrono::milliseconds quiet = DefaultQuiet,
                          std::function<void()> giveBack = GiveFreeHeapBack,
                          std::function<void()> ready = ReadyHeapForWork);

    // For work that comes with no input (a timer's) and leaves large buffers freed behind.
    void Arm();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AboutToWait();

    std::chrono::milliseconds FQuiet;
    std::function<void()> FGiveBack, FReady;
    QElapsedTimer FSinceArmed;
    // Wakes a loop that would otherwise sleep through the end of the quiet time.
    QTimer FWake;
    bool FArmed = false;
};

} // namespace scrivlet
