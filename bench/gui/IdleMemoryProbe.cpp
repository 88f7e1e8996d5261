// One start of a window over a large text, for the idle-memory benchmark: each start runs in a
// process of its own, so that no other run's heap is counted. Prints the resident memory once
// the window has been left alone past the idle trim, and the peak, both in kB.
//   idle_memory_probe window TEXT        the program as it starts: its allocator setting and
//                                         idle trim, TEXT named on the command line
//   idle_memory_probe window-kept TEXT   the same with no idle trim
//   idle_memory_probe floor TEXT PAGE    Qt's floor: TEXT and PAGE (Latin-1) in two plain
//                                         QPlainTextEdit panes, the C library's own settings
#include "ColMemo/qt/TColorMemo.h"
#include "app/TForm1.h"
#include "app/desktop/qt/AppFiles.h"
#include "app/memory/HeapBuffers.h"
#include "app/memory/qt/IdleHeapTrim.h"
#include "tests/support/qt/ScriptedDesktop.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

using namespace scrivlet;

namespace {

QString Latin1File(const char* path) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll());
}

// Runs the event loop until it is about to wait with `shown` holding, then on for Linger: the
// time a user leaves the window alone.
void ShowThenLinger(const std::function<bool()>& shown, std::chrono::milliseconds linger) {
    QEventLoop loop;
    bool lingering = false;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &loop, [&] {
                         if (lingering || !shown())
                             return;
                         lingering = true;
                         QTimer::singleShot(linger, &loop, &QEventLoop::quit);
                     });
    loop.exec();
}

long StatusKb(const char* field) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    long kb = 0;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            kb = std::atol(line + length + 1);
            break;
        }
    std::fclose(f);
    return kb;
}

} // namespace

int main(int argc, char** argv) {
    const bool floor = argc == 4 && std::strcmp(argv[1], "floor") == 0;
    const bool window = argc == 3 && std::strcmp(argv[1], "window") == 0;
    const bool kept = argc == 3 && std::strcmp(argv[1], "window-kept") == 0;
    if (!floor && !window && !kept) {
        std::fputs("usage: idle_memory_probe window|window-kept TEXT | floor TEXT PAGE\n", stderr);
        return 2;
    }
    if (!floor)
        KeepLargeBuffersOnTheHeap();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::optional<IdleHeapTrim> idleTrim;
    if (window)
        idleTrim.emplace();
    const auto linger = IdleHeapTrim::DefaultQuiet + std::chrono::milliseconds(500);

    QTemporaryDir dir;
    std::unique_ptr<QWidget> shown;
    std::function<bool()> done = [] { return true; };
    if (floor) {
        auto panes = std::make_unique<QSplitter>(Qt::Vertical);
        auto* upper = new QPlainTextEdit(panes.get());
        auto* lower = new QPlainTextEdit(panes.get());
        upper->setPlainText(Latin1File(argv[2]));
        lower->setPlainText(Latin1File(argv[3]));
        shown = std::move(panes);
    } else {
        auto form = std::make_unique<TForm1>(
            AppFiles{dir.filePath("scrivlet.ini"), dir.filePath("temp.html"),
                     dir.filePath("help.html"), dir.filePath("recovery")},
            QStringList{QString::fromLocal8Bit(argv[2])},
            std::make_shared<testing::ScriptedDesktop>());
        done = [output = form->output] { return !output->document()->isEmpty(); };
        shown = std::move(form);
    }
    shown->resize(800, 600);
    shown->show();
    ShowThenLinger(done, linger);
    std::printf("%ld %ld\n", StatusKb("VmRSS"), StatusKb("VmHWM"));
    return 0;
}
