// Parsing a large page's HTML into a document takes Qt a long time; a thread of its own does
// it, so that the window goes on answering the user meanwhile.
#pragma once

#include <QObject>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>

class QTextDocument;

namespace scrivlet {

class PageBuilder : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(std::unique_ptr<QTextDocument>)>;

    PageBuilder();
    // Waits for a page being built: a document may not outlive the thread that made it.
    ~PageBuilder() override;

    // Builds Html into a document set up like Like (fonts, style sheet, margins) and hands it
    // to WhenDone on this object's thread. Local names resolve from Folder and nowhere else;
    // empty: nowhere. A later Build or a Cancel drops this one.
    void Build(const QString& html, const QTextDocument& like, const QString& folder,
               Done whenDone);
    void Cancel() {
        ++FLatest;
        FPending = false;
    }
    bool Building() const { return FPending; }

private:
    QThread FThread;
    QObject* FWorker = nullptr; // lives in FThread
    std::atomic<quint64> FLatest{0};
    bool FPending = false;
};

// A relative name resolved from Folder as the live view resolves it: nothing for an unsaved
// page (empty Folder), nothing off this machine.
QUrl LocalResource(const QUrl& name, const QString& folder);
// The bytes of the picture or style sheet Name, resolved as LocalResource does and read by
// ReadResourceFile; empty bytes for anything that is not to be read.
QVariant ViewResource(const QUrl& name, const QString& folder);

} // namespace scrivlet
