// What the window benchmarks share: a text of repeated lines, the main window on scratch
// files, 800x600 and shown, and the process's resident memory.
#pragma once

#include "app/TForm1.h"
#include "app/desktop/qt/AppFiles.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace scrivlet {

constexpr int TenMegabytes = 10 * 1024 * 1024;

// Line repeated up to Chars characters, the last copy cut short.
QString RepeatedLine(const QString& line, qsizetype chars);

// A page of short tagged lines with an accent and entities, as the recovery copy sees one.
QString ShortLinePage(qsizetype chars);

// The process's resident memory now, in MiB.
double ResidentMiB();

// The window's files sit in a scratch folder of its own; recovery copies are kept there only
// when asked for. The window has not yet handled its first events.
struct BenchWindow {
    QTemporaryDir Dir;
    AppFiles Files;
    std::unique_ptr<TForm1> Form;

    explicit BenchWindow(bool keepCopies = false);

    // The time of one Save of the result pane into the scratch folder, in ms; the file is
    // removed again. The yardstick for a recovery copy.
    double SaveMs();
};

} // namespace scrivlet
