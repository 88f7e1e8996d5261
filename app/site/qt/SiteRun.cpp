// The run keeps to its own thread and its own copies of the options; the window's thread looks
// at its counters on a timer, so the window goes on painting and answering meanwhile.
#include "app/site/qt/SiteRun.h"

#include "app/desktop/qt/AppTitle.h"
#include "app/desktop/qt/Desktop.h"
#include "app/desktop/qt/DialogWindow.h"
#include "app/site/Messages.h"
#include "app/site/Options.h"
#include "app/site/PagePlan.h"
#include "app/site/Site.h"

#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>
#include <thread>

namespace scrivlet {

namespace {

// More than this many messages would make the summary taller than a screen.
constexpr qsizetype MaxListed = 20;

// A number with its noun: 1 gives "1 page written", while 0 and 2 take the plural.
QString Count(unsigned n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

} // namespace

// What the worker and the window's thread share during one run. Messages is guarded by Lock while
// the worker lives; Result and PassedOver are plain fields, read only after the thread is joined.
// It lives on the heap because the worker and the message sink hold references to it.
struct SiteRun::Work {
    Options Run;
    SiteControl Control;
    Tally Result;
    unsigned PassedOver = 0;
    std::mutex Lock;
    std::vector<std::string> Messages;
    std::atomic<bool> Over{false};
    std::thread Thread;
};

QString SiteSummary(const QString& out, unsigned written, unsigned kept, unsigned failed,
                    unsigned notStarted, unsigned passedOver, const QStringList& messages) {
    QString text = QStringLiteral("The site is in %1.\n\n").arg(QDir::toNativeSeparators(out));
    text += Count(written, "page written", "pages written") + QStringLiteral(", ") +
            Count(kept, "page kept as it was", "pages kept as they were") + QStringLiteral(", ") +
            Count(failed, "failed", "failed") + QLatin1Char('.');
    if (notStarted > 0)
        text += QStringLiteral("\nStopped: %1 not made.")
                    .arg(Count(notStarted, "text was", "texts were"));
    if (passedOver > 0)
        text += QStringLiteral("\n%1 passed over: not texts.")
                    .arg(Count(passedOver, "other file", "other files"));
    if (!messages.isEmpty()) {
        // With 25 messages the first 20 are listed, followed by "... and 5 more."
        text += QStringLiteral("\n\n") + messages.mid(0, MaxListed).join(QLatin1Char('\n'));
        if (messages.size() > MaxListed)
            text += QStringLiteral("\n... and %1 more.").arg(messages.size() - MaxListed);
    }
    return text;
}

SiteRun::SiteRun(QWidget* window, std::shared_ptr<Desktop> desktop)
    : QObject(window), FWindow(window), FDesktop(std::move(desktop)), FPoll(new QTimer(this)) {
    FPoll->setInterval(100);
    connect(FPoll, &QTimer::timeout, this, &SiteRun::Poll);
}

// A joinable std::thread must not be destroyed, so the worker is asked to stop and waited for. The
// sink goes after the join, while the Work it refers to still exists. No summary is shown and
// Finished is not emitted on this path.
SiteRun::~SiteRun() {
    if (FWork && FWork->Thread.joinable()) {
        FWork->Control.Stop = true;
        FWork->Thread.join();
        SetMessageSink({});
    }
}

// Stays true after the worker is done until a poll notices it and End takes FWork away.
bool SiteRun::Running() const {
    return FWork != nullptr;
}

// Sets the flag and returns without waiting; the run still ends through Poll and End.
void SiteRun::Stop() {
    if (FWork)
        FWork->Control.Stop = true;
}

bool SiteRun::Start(const QString& source, const QString& out, const PageOptions& how) {
    if (FWork)
        return false;
    FWork = std::make_unique<Work>();
    Work& work = *FWork;
    Options& o = work.Run;
    o.Site = o.Recursive = o.HaveOutDir = true;
    // The run takes paths as bytes, so the names are put into the file system's encoding here; End
    // decodes them again for display.
    o.OutDir = QFile::encodeName(QDir::cleanPath(out)).toStdString();
    o.Inputs = {QFile::encodeName(QDir::cleanPath(source)).toStdString()};
    o.Page = how;
    // One run at a time says anything: the window starts no second one meanwhile.
    SetMessageSink([&work](std::string_view line) {
        const std::lock_guard<std::mutex> held(work.Lock);
        work.Messages.emplace_back(line);
    });
    work.Thread = std::thread([&work] {
        PagePlan plan(work.Run);
        plan.AddInputs();
        // hardware_concurrency may return 0 when the number is not known.
        const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
        // A refused plan makes no pages, but it counts as one failure, so the summary comes as a
        // warning with the reason in it.
        if (const std::string refused = plan.Settle(threads); !refused.empty()) {
            Say(refused);
            ++work.Result.Failed;
        } else {
            work.Result = RunSite(plan, work.Run, threads, &work.Control);
        }
        work.PassedOver = plan.PassedOver();
        // Added after RunSite, whose result is assigned to the whole tally and would wipe out an
        // earlier count.
        work.Result.Failed += plan.Unreadable();
        // Set last: once Poll sees it, End joins the thread and reads the results.
        work.Over = true;
    });

    // Minimum and maximum both 0 make a busy bar, shown until the number of pages is known.
    FProgress = new QProgressDialog(
        QStringLiteral("Making the site in %1").arg(QDir::toNativeSeparators(out)),
        QStringLiteral("Cancel"), 0, 0, FWindow);
    FProgress->setWindowTitle(AppTitle);
    MakeDialogWindow(*FProgress);
    // By default the box resets and hides itself when the value reaches the maximum, but the
    // worker may still have work to finish then. End closes it instead.
    FProgress->setAutoReset(false);
    FProgress->setAutoClose(false);
    FProgress->setMinimumDuration(0);
    // Closing deletes the box; FProgress is a QPointer and turns null by itself, hence the tests
    // before each later use.
    FProgress->setAttribute(Qt::WA_DeleteOnClose);
    connect(FProgress, &QProgressDialog::canceled, this, [this] {
        Stop();
        if (FProgress)
            FProgress->setLabelText(QStringLiteral("Stopping after the pages at hand..."));
    });
    FProgress->show();
    FPoll->start();
    return true;
}

void SiteRun::Poll() {
    if (!FWork)
        return;
    if (FProgress && !FWork->Control.Stop) {
        // The progress box counts in int, so larger totals are held at INT_MAX.
        const auto all = static_cast<int>(std::min<std::size_t>(FWork->Control.All, INT_MAX));
        if (all > 0 && FProgress->maximum() != all)
            FProgress->setMaximum(all);
        FProgress->setValue(static_cast<int>(std::min<std::size_t>(FWork->Control.Done, INT_MAX)));
    }
    // Tested after a stop too, or a cancelled run would never be joined and summed up.
    if (FWork->Over)
        End();
}

void SiteRun::End() {
    FPoll->stop();
    // Over is already set, so the wait is short. From here on the worker's fields can be read
    // without the lock.
    FWork->Thread.join();
    SetMessageSink({});
    // FWork is emptied before the box closes: closing a QProgressDialog emits canceled, and the
    // Stop it leads to must find no run. It also lets a new run start once Finished is emitted.
    const std::unique_ptr<Work> work = std::move(FWork);
    if (FProgress)
        FProgress->close();
    QStringList messages;
    for (const std::string& line : work->Messages)
        messages << QFile::decodeName(QByteArray::fromStdString(line));
    const Tally& t = work->Result;
    FSummary =
        SiteSummary(QFile::decodeName(QByteArray::fromStdString(work->Run.OutDir)), t.Converted,
                    t.Skipped, t.Failed, work->Control.Stopped, work->PassedOver, messages);
    // A message is enough for a warning, even when no page failed; a run that was merely stopped
    // is reported as plain information.
    if (t.Failed > 0 || !messages.isEmpty())
        FDesktop->Warn(FWindow, FSummary);
    else
        FDesktop->Inform(FWindow, FSummary);
    emit Finished();
}

} // namespace scrivlet
