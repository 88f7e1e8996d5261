// Writing the copy costs the user interface only the copy of the pane's text, taken in slices
// between events; encoding and writing run on a worker thread, one write at a time.
#include "app/recovery/qt/RecoveryFile.h"

#include "app/desktop/qt/AppFiles.h"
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
#include <unistd.h>
#include <vector>

namespace scrivlet {

namespace {

// A copy larger than any page the window loads is not ours.
constexpr qint64 MaxCopySize = 1024ll * 1024 * 1024;
constexpr int MaxSlots = 1000;

// A name that is taken, even by a link that leads nowhere.
bool Taken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

QString WriteRecoveryCopy(const QString& path, const QList<QByteArray>& text,
                          const PageState& state, const QDateTime& time) {
    // Never written through a link, wherever it points: the link goes, the copy takes its place.
    if (QFileInfo(path).isSymLink() && !QFile::remove(path))
        return QStringLiteral("%1 is a link that cannot be removed")
            .arg(QDir::toNativeSeparators(path));
    RecoveryRecord record;
    record.Time = time;
    record.State = state;
    qsizetype length = 0;
    for (const QByteArray& piece : text)
        length += piece.size();
    return WriteWholeFileInPieces(
        path,
        [&](const WriteBytes& write) {
            const QByteArray head = record.Head(length);
            if (!write(head.constData(), head.size()))
                return false;
            for (const QByteArray& piece : text)
                if (!write(piece.constData(), piece.size()))
                    return false;
            return true;
        },
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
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

std::optional<RecoveryRecord> RecoveryFile::TakeLeftOver(QStringList* damaged) {
    if (FFolder.isEmpty() || FLock)
        return std::nullopt;
    static const QRegularExpression name(QStringLiteral("^page-([0-9]+)\\.rec$"));
    std::vector<int> found;
    for (const QString& entry : QDir(FFolder).entryList(QDir::AllEntries | QDir::System |
                                                        QDir::Hidden | QDir::NoDotAndDotDot)) {
        const auto m = name.match(entry);
        if (m.hasMatch())
            found.push_back(m.captured(1).toInt());
    }
    std::sort(found.begin(), found.end());
    for (int slot : found) {
        if (slot <= 0 || !TryLock(slot))
            continue;
        const QString path = SlotPath(slot);
        QFile file(path);
        const QFileInfo info(path);
        std::optional<RecoveryRecord> record;
        QString reason;
        if (info.isSymLink() || !info.isFile())
            reason = QStringLiteral("it is not a regular file");
        else if (info.size() > MaxCopySize)
            reason = QStringLiteral("it is larger than any page");
        else if (!file.open(QIODevice::ReadOnly))
            reason = file.errorString();
        else if (!(record = RecoveryRecord::Decode(file.readAll())))
            reason = QStringLiteral("it is damaged or cut short");
        if (record)
            return record;
        // Kept under another name for whoever wants to look at it, and never offered again.
        QString aside = path + QStringLiteral(".damaged");
        for (int n = 2; Taken(aside); ++n)
            aside = path + QStringLiteral(".damaged-%1").arg(n);
        if (damaged) {
            *damaged << (QFile::rename(path, aside)
                             ? QStringLiteral("%1 (%2; kept as %3)")
                                   .arg(QDir::toNativeSeparators(path), reason,
                                        QDir::toNativeSeparators(aside))
                             : QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(path),
                                                             reason));
        }
        FLock.reset();
        FSlot = 0;
    }
    return std::nullopt;
}

void RecoveryFile::LeaveForLater() {
    WaitForWrite();
    FLock.reset();
    FSlot = 0;
}

bool RecoveryFile::ClaimFreeSlot(QString& error) {
    const QString made = MakeFolderFor(SlotPath(1));
    if (!made.isEmpty()) {
        error = made;
        return false;
    }
    // Pages may be private: the folder is the user's alone, and no one else's links lie in it.
    const QFileInfo folder(FFolder);
    if (!folder.isSymLink() && folder.ownerId() == ::geteuid())
        QFile::setPermissions(FFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
    if (!IsPrivateFolder(FFolder)) {
        error = QStringLiteral("the folder %1 is not the user's alone")
                    .arg(QDir::toNativeSeparators(FFolder));
        return false;
    }
    // Copies left for later or kept aside take their slots; the rest of the range stays free.
    const int lastSlot = static_cast<int>(QDir(FFolder).count()) + MaxSlots;
    for (int slot = 1; slot <= lastSlot; ++slot) {
        if (Taken(SlotPath(slot)))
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
        if (Taken(SlotPath(slot))) {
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
    if (!FWasModified) {
        // Until a write has been timed, guessed from the page's size.
        constexpr qint64 CharsPerMs = 20000;
        FSchedule.Took(RecoverySchedule::Ms(FPane->document()->characterCount() / CharsPerMs));
    }
    FWasModified = true;
    FTimer.start(FSchedule.Changed(RecoverySchedule::Clock::now()));
    // The copy is brought up to date between keystrokes already, so that the write, when it
    // is due, has little left to take from the pane.
    if (!FWriting && !FSnapshot.Running())
        FSnapshot.Start(FPane->document(), [](const QList<QByteArray>*) {});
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
    FWriteStarted = RecoverySchedule::Clock::now();
    const unsigned generation = FGeneration;
    const QString path = SlotPath(FSlot);
    const QDateTime time = QDateTime::currentDateTimeUtc();
    FSnapshot.Start(
        FPane->document(), [this, generation, path, time](const QList<QByteArray>* text) {
            if (!text) { // the pane's document went away: start over with the new one
                FWriting = false;
                FTimer.start(0);
                return;
            }
            FWrite = std::async(std::launch::async, [this, generation, path, time, text = *text,
                                                     state = FState()]() mutable {
                const QString error = WriteRecoveryCopy(path, text, state, time);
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
    if (error.isEmpty())
        FSchedule.Took(std::chrono::duration_cast<RecoverySchedule::Ms>(
            RecoverySchedule::Clock::now() - FWriteStarted));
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
    FSnapshot.Reset(); // the copy's memory is let go too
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
