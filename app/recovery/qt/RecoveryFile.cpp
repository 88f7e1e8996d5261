// Writing the copy costs the user interface only the copy of the pane's text, taken in slices
// between events; encoding and writing run on a worker thread, one write at a time.
#include "app/recovery/qt/RecoveryFile.h"

#include "app/panes/qt/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>
#include <vector>

namespace scrivlet {

namespace {

// A copy larger than any page the window loads is not ours.
constexpr qint64 MaxCopySize = 512ll * 1024 * 1024;
constexpr int MaxSlots = 1000;

} // namespace

QString WriteRecoveryCopy(const QString& path, QString rawText, const PageState& state,
                          const QDateTime& time) {
    rawText.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    RecoveryRecord record;
    record.Time = time;
    record.State = state;
    record.Page = PageBytes(rawText, state.Encoding);
    rawText.clear();
    const QByteArray bytes = record.Encode();
    return WriteWholeFile(path, bytes, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

RecoveryFile::RecoveryFile(QString folder, QPlainTextEdit* pane, std::function<PageState()> state)
    : FFolder(std::move(folder)), FPane(pane), FState(std::move(state)) {
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &RecoveryFile::WriteDue);
    if (FFolder.isEmpty())
        return;
    // The flag is read rather than taken from the signal: a replaced document reports nothing.
    connect(pane, &QPlainTextEdit::textChanged, this, &RecoveryFile::Changed);
    connect(pane, &QPlainTextEdit::modificationChanged, this, &RecoveryFile::Changed);
}

RecoveryFile::~RecoveryFile() {
    FTimer.stop();
    FSnapshot.Cancel();
    WaitForWrite();
}

QString RecoveryFile::SlotPath(int slot) const {
    return QDir(FFolder).filePath(QStringLiteral("page-%1.rec").arg(slot));
}

bool RecoveryFile::TryLock(int slot, QLockFile::LockError* error) {
    auto lock = std::make_unique<QLockFile>(SlotPath(slot) + QStringLiteral(".lock"));
    // Held for the window's whole life: only a dead owner makes it stale, never its age.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (error)
            *error = lock->error();
        return false;
    }
    FLock = std::move(lock);
    FSlot = slot;
    return true;
}

std::optional<RecoveryRecord> RecoveryFile::TakeLeftOver() {
    if (FFolder.isEmpty() || FLock)
        return std::nullopt;
    static const QRegularExpression name(QStringLiteral("^page-([0-9]+)\\.rec$"));
    std::vector<int> found;
    for (const QString& entry : QDir(FFolder).entryList(QDir::Files | QDir::Hidden)) {
        const auto m = name.match(entry);
        if (m.hasMatch())
            found.push_back(m.captured(1).toInt());
    }
    std::sort(found.begin(), found.end());
    for (int slot : found) {
        if (slot <= 0 || !TryLock(slot))
            continue;
        QFile file(SlotPath(slot));
        std::optional<RecoveryRecord> record;
        if (QFileInfo(file).isFile() && file.size() <= MaxCopySize &&
            file.open(QIODevice::ReadOnly))
            record = RecoveryRecord::Decode(file.readAll());
        if (record)
            return record;
        LeaveForLater();
    }
    return std::nullopt;
}

void RecoveryFile::LeaveForLater() {
    WaitForWrite();
    FLock.reset();
    FSlot = 0;
}

bool RecoveryFile::ClaimFreeSlot(QString& error) {
    if (!QFileInfo(FFolder).isDir()) {
        if (!QDir().mkpath(FFolder)) {
            error = QStringLiteral("cannot create the folder %1")
                        .arg(QDir::toNativeSeparators(FFolder));
            return false;
        }
        // Pages may be private: the folder is the user's alone.
        QFile::setPermissions(FFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
    }
    for (int slot = 1; slot <= MaxSlots; ++slot) {
        if (QFileInfo::exists(SlotPath(slot)))
            continue; // another window's, or one left for a later start
        QLockFile::LockError lockError = QLockFile::NoError;
        if (!TryLock(slot, &lockError)) {
            if (lockError != QLockFile::LockFailedError) {
                error = QStringLiteral("cannot write in the folder %1")
                            .arg(QDir::toNativeSeparators(FFolder));
                return false;
            }
            continue;
        }
        if (QFileInfo::exists(SlotPath(slot))) {
            LeaveForLater();
            continue;
        }
        return true;
    }
    error = QStringLiteral("too many recovery copies in %1").arg(QDir::toNativeSeparators(FFolder));
    return false;
}

void RecoveryFile::Changed() {
    if (!FPane)
        return;
    const bool modified = FPane->document()->isModified();
    if (!modified) {
        // Replacing the text sets the flag for a moment and clears it again: the copy goes
        // only if the flag is still clear once the change is over.
        if (FWasModified) {
            FWasModified = false;
            QTimer::singleShot(0, this, [this] {
                if (FPane && !FPane->document()->isModified())
                    Discard();
            });
        }
        return;
    }
    FWasModified = true;
    FTimer.start(FSchedule.Changed(RecoverySchedule::Clock::now()));
}

void RecoveryFile::WriteDue() {
    if (!FPane || !FPane->document()->isModified())
        return;
    if (FWriting) {
        FAgain = true;
        return;
    }
    // A failed attempt counts as a write: a folder that cannot be written is not tried at
    // every keystroke.
    FSchedule.Writing(RecoverySchedule::Clock::now());
    if (!FLock) {
        QString error;
        if (!ClaimFreeSlot(error)) {
            Failed(error);
            return;
        }
    }
    FWriting = true;
    const unsigned generation = FGeneration;
    const QString path = SlotPath(FSlot);
    const QDateTime time = QDateTime::currentDateTimeUtc();
    FSnapshot.Start(FPane->document(), [this, generation, path, time](const QString* text) {
        if (!text) { // the pane's document was replaced: start over with the new one
            FWriting = false;
            FTimer.start(0);
            return;
        }
        FWrite = std::async(std::launch::async, [this, generation, path, time, text = *text,
                                                 state = FState()]() mutable {
            const QString error = WriteRecoveryCopy(path, std::move(text), state, time);
            QMetaObject::invokeMethod(
                this, [this, generation, error] { WriteDone(generation, error); },
                Qt::QueuedConnection);
        });
    });
}

void RecoveryFile::WriteDone(unsigned generation, const QString& error) {
    if (generation != FGeneration)
        return;
    FWriting = false;
    if (!error.isEmpty()) {
        Failed(error);
    } else if (FFailureShown) {
        FFailureShown = false;
        if (FPane)
            FPane->setToolTip(FPaneToolTip);
    }
    if (FAgain) {
        FAgain = false;
        if (FPane && FPane->document()->isModified())
            FTimer.start(FSchedule.UntilAllowed(RecoverySchedule::Clock::now()));
    }
}

void RecoveryFile::Failed(const QString& reason) {
    // Editing goes on; the next change tries again. Told once, without a box in the way.
    if (FFailureShown || !FPane)
        return;
    FFailureShown = true;
    FPaneToolTip = FPane->toolTip();
    const QString text =
        QStringLiteral("No recovery copy of this page can be kept (%1). Save the page to keep it.")
            .arg(reason);
    FPane->setToolTip(text);
    if (FPane->isVisible())
        QToolTip::showText(FPane->mapToGlobal(FPane->rect().center()), text, FPane);
}

void RecoveryFile::WaitForWrite() {
    if (FWrite.valid())
        FWrite.wait();
}

void RecoveryFile::Discard() {
    if (FFolder.isEmpty())
        return;
    ++FGeneration;
    FTimer.stop();
    FSnapshot.Cancel();
    WaitForWrite();
    FWriting = false;
    FAgain = false;
    FSchedule = {};
    if (FSlot > 0)
        QFile::remove(SlotPath(FSlot));
    if (FFailureShown) {
        FFailureShown = false;
        if (FPane)
            FPane->setToolTip(FPaneToolTip);
    }
}

} // namespace scrivlet
