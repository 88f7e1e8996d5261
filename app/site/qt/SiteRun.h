// Tools > Make Site from Folder...: the tool's site run over a folder of texts, off the window's
// thread, with a progress box whose Cancel stops between pages, and a summary at the end.
#pragma once

#include "app/convert/PageOptions.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class QProgressDialog;
class QTimer;
class QWidget;

namespace scrivlet {

class Desktop;

class SiteRun : public QObject {
    Q_OBJECT
public:
    SiteRun(QWidget* window, std::shared_ptr<Desktop> desktop);
    // A run still going is stopped, and its page at hand finished, before the window goes.
    ~SiteRun() override;

    // Makes the site of the texts under Source in Out, in the page form How; false when a run
    // is going already.
    bool Start(const QString& source, const QString& out, const PageOptions& how);
    bool Running() const;
    // Asks the run to start no further page.
    void Stop();
    // What the last run's summary said.
    const QString& Summary() const { return FSummary; }

signals:
    void Finished();

private:
    struct Work;
    void Poll();
    void End();

    QWidget* FWindow;
    std::shared_ptr<Desktop> FDesktop;
    std::unique_ptr<Work> FWork;
    QTimer* FPoll;
    QPointer<QProgressDialog> FProgress;
    QString FSummary;
};

// The summary of a run: where the site is, what was written, kept and failed, and each
// message naming its file (the first MaxListed of them).
QString SiteSummary(const QString& out, unsigned written, unsigned kept, unsigned failed,
                    unsigned notStarted, unsigned passedOver, const QStringList& messages);

} // namespace scrivlet
