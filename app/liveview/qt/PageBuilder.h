// Parsing a large page's HTML into a document takes Qt a long time; a thread of its own does
// it, so that the window goes on answering the user meanwhile.
#pragma once

#include "app/liveview/qt/PageChunks.h"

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
    using Done = std::function<void(RenderedParts, std::shared_ptr<const ShownPage>,
                                    std::unique_ptr<QTextDocument>)>;
    using Cut = std::function<void(std::shared_ptr<const ShownPage>)>;

    PageBuilder();
    // Waits for a page being built: a document may not outlive the thread that made it.
    ~PageBuilder() override;

    // Builds the page Source into a document set up like Like (fonts, style sheet, margins)
    // and hands it to WhenDone on this object's thread, with its parts: the blocks changed
    // since Shown (null: a page not built here), or the whole page in steps of StepChars, and
    // the page as the next build starts from. With Cut, a page built whole is cut into chunks
    // next and handed to WhenCut, unless a later Build came; an edit in the text of one chunk
    // of a page so cut parses that chunk only.
    // Local names resolve from Folder and nowhere else; empty: nowhere. A later Build or a
    // Cancel drops this one.
    void Build(const QString& source, const QTextDocument& like, const QString& folder,
               std::shared_ptr<const ShownPage> shown, int stepChars, bool cut, Done whenDone,
               Cut whenCut);
    // Deletes Doc on the builder's thread: a long page takes a while.
    void Discard(QTextDocument* doc);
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

// Sets Doc up as Like is: fonts, style sheet, margins, options.
void CopySetup(const QTextDocument& like, QTextDocument& doc);

// A relative name resolved from Folder as the live view resolves it: nothing for an unsaved
// page (empty Folder), nothing off this machine.
QUrl LocalResource(const QUrl& name, const QString& folder);
// The bytes of the picture or style sheet Name, resolved as LocalResource does and read by
// ReadResourceFile; empty bytes for anything that is not to be read.
QVariant ViewResource(const QUrl& name, const QString& folder);

} // namespace scrivlet
