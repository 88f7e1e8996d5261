// The recovery copy of a modified result pane: written in the background a little while after
// each change, removed once the page is saved or given up, and offered back at the next start
// when its window did not end normally. Each window keeps its own copy, held by a lock file
// beside it while the window runs.
#pragma once

#include "app/recovery/RecoverySchedule.h"
#include "app/recovery/qt/RecoveryRecord.h"
#include "app/recovery/qt/TextSnapshot.h"

#include <QList>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <future>
#include <memory>
#include <optional>

class QPlainTextEdit;

namespace scrivlet {

// Writes a copy of a pane's text (RecordText, in pieces) with the state; the reason when it
// cannot be written. Safe on any thread.
QString WriteRecoveryCopy(const QString& path, const QList<QByteArray>& text,
                          const PageState& state, const QDateTime& time);

class RecoveryFile : public QObject {
    Q_OBJECT
public:
    // An empty folder keeps no copies.
    RecoveryFile(QString folder, QPlainTextEdit* pane, std::function<PageState()> state);
    ~RecoveryFile() override; // keeps the copy: only Discard removes it

    // A copy left by a window that no longer runs; this window takes its place (and its lock).
    // Empty when there is none. A copy that cannot be read is moved aside, never offered again,
    // and named in `damaged` with the reason.
    std::optional<RecoveryRecord> TakeLeftOver(QStringList* damaged = nullptr);
    // Leaves the copy taken for a later start; this window's own copies go elsewhere.
    void LeaveForLater();
    // Removes this window's copy: the page was saved or given up.
    void Discard();

private:
    void WaitForWrite();
    // Text or modified flag changed: a write is due, or the copy is no longer needed.
    void Changed();
    void WriteDue();
    void WriteDone(unsigned generation, const QString& error);
    void Failed(const QString& reason);
    bool TryLock(int slot, QLockFile::LockError* error = nullptr);
    bool ClaimFreeSlot(QString& error);
    QString SlotPath(int slot) const;

    QString FFolder;
    QPointer<QPlainTextEdit> FPane;
    std::function<PageState()> FState;
    QTimer FTimer;
    RecoverySchedule FSchedule;
    TextSnapshot FSnapshot;
    std::unique_ptr<QLockFile> FLock;
    int FSlot = 0;
    std::future<void> FWrite;
    bool FWriting = false;
    RecoverySchedule::Clock::time_point FWriteStarted{};
    bool FAgain = false;
    unsigned FGeneration = 0;
    bool FWasModified = false;
    bool FFailureShown = false;
    QString FPaneToolTip;
};

} // namespace scrivlet
