// Entry point of the widget benchmarks: one offscreen QApplication for the whole run, with the
// program's own allocator setting.
#include "app/HeapBuffers.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    scrivlet::KeepLargeBuffersOnTheHeap();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
