// Entry point of the widget benchmarks: one offscreen QApplication for the whole run, with the
// program's own allocator setting and idle trim.
#include "app/memory/HeapBuffers.h"
#include "app/memory/qt/IdleHeapTrim.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    scrivlet::KeepLargeBuffersOnTheHeap();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const scrivlet::IdleHeapTrim idleTrim;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
