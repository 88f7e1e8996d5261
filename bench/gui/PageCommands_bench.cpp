// The window's whole-page commands on a 10 MB and a 50 MB page, taken in turns in one run:
// Find Next, Copy Result, Save Result in both encodings, loading a page file, and Replace All,
// each set against the other size (linear is 5) and, at 50 MB, against Qt's own equivalent.
// With after_idle:1 the heap is given back before each command, as when the window was left
// alone a moment: the command then faults its buffers in afresh.
#include "BenchWindow.h"
#include "ColMemo/qt/TColorMemo.h"
#include "app/TForm1.h"
#include "app/commands/qt/ReplaceDialog.h"
#include "app/memory/HeapBuffers.h"
#include "app/page/qt/PageSession.h"
#include "app/panes/qt/PaneCodec.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>

using namespace scrivlet;

namespace {

constexpr std::array<int, 2> Megabytes{10, 50};

QString Page(int megabytes, bool accents) {
    const QString line =
        accents ? QStringLiteral("<P>Caf\u00e9 na\u00efve \u201cwords\u201d and <b>bold</b> "
                                 "text&#46; More words run on to the end of the line&#46;\n")
                : QStringLiteral("<P>Cafe naive \"words\" and <b>bold</b> text&#46; More words "
                                 "run on to the end of the line&#46;\n");
    return RepeatedLine(line, qsizetype(megabytes) << 20);
}

double Seconds(const std::function<void()>& work) {
    const auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The processor time the process has used: on a machine shared with other work, far steadier
// than the wall clock.
double CpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A window of each size, its page loaded from a file, kept for all the benchmarks.
struct Windows {
    QTemporaryDir dir;
    std::array<std::unique_ptr<BenchWindow>, 2> window;
    std::array<TForm1*, 2> form{};
    std::array<QString, 2> path;
    Windows() {
        for (std::size_t i = 0; i < Megabytes.size(); ++i) {
            path[i] = dir.filePath(QStringLiteral("page%1.htm").arg(i));
            QFile f(path[i]);
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray::fromStdString(BytesFromPane(Page(Megabytes[i], false))));
            f.close();
            window[i] = std::make_unique<BenchWindow>();
            form[i] = window[i]->Form.get();
            QApplication::processEvents();
            form[i]->WMDropFiles(path[i]);
            form[i]->output->viewport()->repaint();
            QApplication::processEvents();
        }
    }
    static Windows& Get() {
        static Windows* made = nullptr;
        if (!made) {
            made = new Windows;
            qAddPostRoutine([] { delete made; });
        }
        return *made;
    }
};

// Each command at once after the last one, and after the window was left alone.
void AfterIdleOrNot(benchmark::internal::Benchmark* b) {
    b->ArgName("after_idle")->Arg(0)->Arg(1);
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
}

// The window left alone a moment and then clicked: its free memory given back, and the heap
// readied for the work.
void AfterIdle() {
    GiveFreeHeapBack();
    ReadyHeapForWork();
}

// Runs the command on each size and Qt's equivalent at 50 MB, in turns.
void Paired(benchmark::State& state, const std::function<void(TForm1&, std::size_t)>& command,
            const std::function<void(TForm1&)>& qtOwn, bool afterIdle = false) {
    Windows& w = Windows::Get();
    std::array<double, 2> ours{}, cpu{};
    double qt = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < 2; ++i) {
            if (afterIdle)
                AfterIdle();
            const double cpu0 = CpuSeconds();
            ours[i] += Seconds([&] { command(*w.form[i], i); });
            cpu[i] += CpuSeconds() - cpu0;
        }
        if (afterIdle)
            AfterIdle();
        if (qtOwn)
            qt += Seconds([&] { qtOwn(*w.form[1]); });
        state.SetIterationTime(ours[1] / static_cast<double>(state.iterations()));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms_10MB"] = ours[0] * 1000 / n;
    state.counters["ms_50MB"] = ours[1] * 1000 / n;
    state.counters["ratio_50_10"] = ours[1] / ours[0];
    state.counters["cpu_ms_10MB"] = cpu[0] * 1000 / n;
    state.counters["cpu_ms_50MB"] = cpu[1] * 1000 / n;
    state.counters["cpu_ratio_50_10"] = cpu[1] / cpu[0];
    if (qtOwn) {
        state.counters["qt_ms_50MB"] = qt * 1000 / n;
        state.counters["ratio_qt_50MB"] = ours[1] / qt;
    }
}

void BM_FindNextFromMiddle(benchmark::State& state) {
    Windows& w = Windows::Get();
    std::array<std::unique_ptr<ReplaceDialog>, 2> dialogs;
    for (std::size_t i = 0; i < 2; ++i) {
        dialogs[i] = std::make_unique<ReplaceDialog>(w.form[i]->output, nullptr);
        dialogs[i]->findChild<QLineEdit*>(QStringLiteral("FindText"))->setText("<b>");
    }
    const auto toMiddle = [](QPlainTextEdit& pane) {
        QTextCursor c(pane.document());
        c.setPosition(pane.document()->characterCount() / 2);
        pane.setTextCursor(c);
    };
    Paired(
        state,
        [&](TForm1& form, std::size_t i) {
            toMiddle(*form.output);
            dialogs[i]->Repl1Find();
        },
        [&](TForm1& form) {
            toMiddle(*form.output);
            form.output->setTextCursor(
                form.output->document()->find(QStringLiteral("<b>"), form.output->textCursor()));
        });
}
BENCHMARK(BM_FindNextFromMiddle)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_CopyResult(benchmark::State& state) {
    Paired(
        state, [](TForm1& form, std::size_t) { form.bCopyClick(); },
        [](TForm1& form) {
            QApplication::clipboard()->setText(form.output->document()->toPlainText());
        },
        state.range(0) != 0);
}
BENCHMARK(BM_CopyResult)->Apply(AfterIdleOrNot);

void SetEncoding(TForm1& form, TextEncoding encoding) {
    PageState page = form.Session->Page();
    page.Encoding = encoding;
    form.Session->SetCurrentPage(page);
}

void SaveResult(benchmark::State& state, TextEncoding encoding) {
    Windows& w = Windows::Get();
    const QString target = w.dir.filePath(QStringLiteral("saved.htm"));
    for (auto& form : w.form)
        SetEncoding(*form, encoding);
    Paired(
        state, [&](TForm1& form, std::size_t) { form.WriteResultFile(target); },
        [&](TForm1& form) {
            const QString text = form.output->document()->toPlainText();
            QSaveFile f(target);
            f.open(QIODevice::WriteOnly);
            f.write(encoding == TextEncoding::Utf8 ? text.toUtf8() : text.toLatin1());
            f.commit();
        },
        state.range(0) != 0);
    for (auto& form : w.form)
        SetEncoding(*form, TextEncoding::Windows1252);
}

void BM_SaveResult1252(benchmark::State& state) {
    SaveResult(state, TextEncoding::Windows1252);
}
BENCHMARK(BM_SaveResult1252)->Apply(AfterIdleOrNot);

void BM_SaveResultUtf8(benchmark::State& state) {
    SaveResult(state, TextEncoding::Utf8);
}
BENCHMARK(BM_SaveResultUtf8)->Apply(AfterIdleOrNot);

// Loading a page file, Windows-1252 (utf8:0) or UTF-8 (1), until the pane has painted.
void BM_LoadPageFile(benchmark::State& state) {
    Windows& w = Windows::Get();
    const bool utf8 = state.range(0) != 0;
    std::array<QString, 2> files;
    for (std::size_t i = 0; i < 2; ++i) {
        files[i] = w.dir.filePath(QStringLiteral("load%1.htm").arg(i));
        QFile f(files[i]);
        f.open(QIODevice::WriteOnly);
        const QString page = Page(Megabytes[i], utf8);
        f.write(utf8 ? Utf8FromPane(page) : QByteArray::fromStdString(BytesFromPane(page)));
    }
    Paired(
        state,
        [&](TForm1& form, std::size_t i) {
            form.WMDropFiles(files[i]);
            form.output->viewport()->repaint();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        },
        nullptr, state.range(1) != 0);
}
BENCHMARK(BM_LoadPageFile)
    ->ArgNames({"utf8", "after_idle"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// Replace All of every "." on the page against setPlainText of the text it leaves, both until
// the pane has painted, on each size.
void BM_ReplaceAllOverSetPlainText(benchmark::State& state) {
    Windows& w = Windows::Get();
    std::array<std::unique_ptr<ReplaceDialog>, 2> dialogs;
    std::array<QString, 2> before, after;
    for (std::size_t i = 0; i < 2; ++i) {
        dialogs[i] = std::make_unique<ReplaceDialog>(w.form[i]->output, nullptr);
        dialogs[i]->findChild<QLineEdit*>(QStringLiteral("FindText"))->setText(".");
        dialogs[i]->findChild<QLineEdit*>(QStringLiteral("ReplaceText"))->setText("&#46;");
        before[i] = w.form[i]->output->toPlainText();
        after[i] = QString(before[i]).replace(QLatin1Char('.'), QStringLiteral("&#46;"));
    }
    std::array<double, 2> ours{}, qt{};
    for (auto _ : state) {
        for (std::size_t i = 0; i < 2; ++i) {
            TColorMemo& pane = *w.form[i]->output;
            state.PauseTiming();
            pane.setPlainText(before[i]);
            pane.SetSelStart(0);
            state.ResumeTiming();
            ours[i] += Seconds([&] {
                dialogs[i]->Repl1Replace(true);
                pane.viewport()->repaint();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            });
            qt[i] += Seconds([&] {
                pane.setPlainText(after[i]);
                pane.viewport()->repaint();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            });
        }
        state.SetIterationTime(ours[1] / static_cast<double>(state.iterations()));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms_10MB"] = ours[0] * 1000 / n;
    state.counters["ms_50MB"] = ours[1] * 1000 / n;
    state.counters["ratio_qt_10MB"] = ours[0] / qt[0];
    state.counters["ratio_qt_50MB"] = ours[1] / qt[1];
}
BENCHMARK(BM_ReplaceAllOverSetPlainText)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

} // namespace
