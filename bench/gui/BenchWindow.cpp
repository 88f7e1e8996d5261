// Set-up shared by the window benchmarks.
#include "BenchWindow.h"

#include "app/desktop/qt/Desktop.h"

#include <QElapsedTimer>
#include <QFile>

namespace scrivlet {

// Makes page text of a set length and a window to measure with it, whose files all lie under Dir.
// Whole lines are added until chars is reached, then the excess is cut: 10 characters from a line
// of 4 take three copies, the last cut in half. line must not be empty, or the loop would not end.
QString RepeatedLine(const QString& line, qsizetype chars) {
    QString out;
    out.reserve(chars + line.size());
    while (out.size() < chars)
        out += line;
    out.truncate(chars);
    return out;
}

QString ShortLinePage(qsizetype chars) {
    return RepeatedLine(QStringLiteral("<P>We stayed at the caf\u00e9 near the port.<SUP>1</SUP> "
                                       "Write to me &#64; home, <B>bold</B> &amp; more.</P>\n"),
                        chars);
}

double ResidentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The value is in kB, so 204800 gives 200.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

BenchWindow::BenchWindow(bool keepCopies)
    : Files{Dir.filePath("scrivlet.ini"), Dir.filePath("temp.html"), Dir.filePath("help.html")} {
    // Set before the form is made, as its constructor is given Files.
    if (keepCopies)
        Files.RecoveryFolder = Dir.filePath("recovery");
    Form = std::make_unique<TForm1>(Files, QStringList(), std::make_shared<Desktop>());
    Form->resize(800, 600);
    Form->show();
}

double BenchWindow::SaveMs() {
    const QString file = Dir.filePath(QStringLiteral("saved.htm"));
    QElapsedTimer save;
    save.start();
    Form->WriteResultFile(file);
    // Read before the file is removed, to keep the removal out of the time.
    const double ms = save.nsecsElapsed() / 1e6;
    QFile::remove(file);
    return ms;
}

} // namespace scrivlet
