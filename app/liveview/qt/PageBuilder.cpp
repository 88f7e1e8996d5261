// Qt's HTML import is reentrant: a document made, filled and handed over by the worker is
// never touched by two threads at once. Pictures are loaded later by the view, on the window's
// thread, as the layout asks for them; only the import's own look-ups (style sheets, background
// pictures) run in the worker, and they read files only.
#include "app/liveview/qt/PageBuilder.h"
#include "app/liveview/qt/ResourceFile.h"
#include "app/liveview/qt/ViewMarkup.h"

#include <QCoreApplication>
#include <QTextDocument>
#include <QTextOption>
#include <QUrl>

namespace scrivlet {

namespace {

struct Setup {
    QFont Font;
    QString StyleSheet;
    QTextOption Option;
    qreal Margin = 0;
    qreal Indent = 0;
    bool DesignMetrics = false;
    bool Undo = false;
};

Setup SetupOf(const QTextDocument& doc) {
    return {doc.defaultFont(),      doc.defaultStyleSheet(), doc.defaultTextOption(),
            doc.documentMargin(),   doc.indentWidth(),       doc.useDesignMetrics(),
            doc.isUndoRedoEnabled()};
}

std::unique_ptr<QTextDocument> Made(const QString& html, const Setup& setup,
                                    const QString& folder) {
    auto doc = std::make_unique<QTextDocument>();
    doc->setUndoRedoEnabled(setup.Undo);
    doc->setDefaultFont(setup.Font);
    doc->setDefaultStyleSheet(setup.StyleSheet);
    doc->setDefaultTextOption(setup.Option);
    doc->setDocumentMargin(setup.Margin);
    doc->setIndentWidth(setup.Indent);
    doc->setUseDesignMetrics(setup.DesignMetrics);
    doc->setResourceProvider([folder](const QUrl& name) { return ViewResource(name, folder); });
    doc->setHtml(PageForView(html));
    // The view asks its own way once the document is its own.
    doc->setResourceProvider({});
    return doc;
}

} // namespace

QVariant ViewResource(const QUrl& name, const QString& folder) {
    // Never a null value: the document would then read the name itself, from anywhere.
    return QVariant(ReadResourceFile(LocalResource(name, folder).toLocalFile()));
}

QUrl LocalResource(const QUrl& name, const QString& folder) {
    QUrl url = name;
    if (url.isRelative()) {
        if (folder.isEmpty())
            return {};
        url = QUrl::fromLocalFile(folder + QLatin1Char('/')).resolved(name);
    }
    return url.isLocalFile() ? url : QUrl();
}

PageBuilder::PageBuilder() : FWorker(new QObject) {
    FWorker->moveToThread(&FThread);
    connect(&FThread, &QThread::finished, FWorker, &QObject::deleteLater);
    FThread.setObjectName(QStringLiteral("Live view pages"));
    FThread.start(QThread::LowPriority);
}

PageBuilder::~PageBuilder() {
    Cancel();
    FThread.quit();
    FThread.wait();
}

void PageBuilder::Build(const QString& html, const QTextDocument& like, const QString& folder,
                        Done whenDone) {
    const quint64 id = ++FLatest;
    FPending = true;
    QThread* home = thread();
    QMetaObject::invokeMethod(FWorker, [this, id, html, setup = SetupOf(like), folder, home,
                                        whenDone = std::move(whenDone)] {
        if (id != FLatest)
            return; // overtaken by a later edit before it started
        // Shared, so that a hand-over dropped with this object still frees the document.
        auto doc = std::make_shared<std::unique_ptr<QTextDocument>>(Made(html, setup, folder));
        (*doc)->moveToThread(home);
        QMetaObject::invokeMethod(this, [this, id, doc, whenDone] {
            if (id != FLatest)
                return;
            FPending = false;
            whenDone(std::move(*doc));
        });
    });
}

} // namespace scrivlet
