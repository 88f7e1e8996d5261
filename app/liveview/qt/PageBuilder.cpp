// Qt's HTML import is reentrant: a document made, filled and handed over by the worker is
// never touched by two threads at once; the page the view shows is never read here, only the
// marks and source it was built from. Pictures are loaded later by the view, on the window's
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

    void ApplyTo(QTextDocument& doc) const {
        doc.setUndoRedoEnabled(Undo);
        doc.setDefaultFont(Font);
        doc.setDefaultStyleSheet(StyleSheet);
        doc.setDefaultTextOption(Option);
        doc.setDocumentMargin(Margin);
        doc.setIndentWidth(Indent);
        doc.setUseDesignMetrics(DesignMetrics);
    }
};

Setup SetupOf(const QTextDocument& doc) {
    return {doc.defaultFont(),      doc.defaultStyleSheet(), doc.defaultTextOption(),
            doc.documentMargin(),   doc.indentWidth(),       doc.useDesignMetrics(),
            doc.isUndoRedoEnabled()};
}

std::unique_ptr<QTextDocument> Made(const QString& viewHtml, const Setup& setup,
                                    const QString& folder) {
    auto doc = std::make_unique<QTextDocument>();
    setup.ApplyTo(*doc);
    doc->setResourceProvider([folder](const QUrl& name) { return ViewResource(name, folder); });
    doc->setHtml(viewHtml);
    // The view asks its own way once the document is its own.
    doc->setResourceProvider({});
    return doc;
}

// Chunks of this many characters are parsed again in a few milliseconds.
constexpr qsizetype ChunkChars = qsizetype{16} * 1024;

struct Built {
    RenderedParts Parts;
    std::shared_ptr<const ShownPage> Page;
    std::unique_ptr<QTextDocument> Doc;
};

Built BuiltPage(const QString& source, const Setup& setup, const QString& folder,
                const std::shared_ptr<const ShownPage>& shown, int stepChars, bool cut) {
    const ParsePage parse = [&](const QString& viewHtml) { return Made(viewHtml, setup, folder); };
    Built out;
    ChunkEdit edit;
    if (shown && cut && EditInChunk(*shown, source, parse, edit)) {
        out.Parts.From = edit.From;
        out.Parts.To = edit.To;
        if (edit.Part.End > edit.Part.First)
            out.Parts.Parts.push_back(edit.Part);
        out.Page = std::move(edit.Page);
        out.Doc = std::move(edit.Doc);
        return out;
    }
    out.Doc = parse(PageForView(source));
    out.Parts = PartsOf(*out.Doc, shown ? &shown->Marks : nullptr, stepChars);
    auto page = std::make_shared<ShownPage>();
    page->Source = source;
    page->Marks = std::move(out.Parts.Marks);
    out.Page = std::move(page);
    return out;
}

// Page with its chunks, worked out after it is handed over; null when it cannot be cut.
std::shared_ptr<const ShownPage> CutPage(const ShownPage& page, const Setup& setup,
                                         const QString& folder,
                                         const std::function<bool()>& dropped) {
    const ParsePage parse = [&](const QString& viewHtml) { return Made(viewHtml, setup, folder); };
    std::vector<PageChunk> chunks = ChunksOf(page.Source, page.Marks, parse, ChunkChars, dropped);
    if (chunks.empty())
        return nullptr;
    auto cut = std::make_shared<ShownPage>(page);
    cut->Chunks = std::move(chunks);
    return cut;
}

} // namespace

void CopySetup(const QTextDocument& like, QTextDocument& doc) {
    SetupOf(like).ApplyTo(doc);
}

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

void PageBuilder::Build(const QString& source, const QTextDocument& like, const QString& folder,
                        std::shared_ptr<const ShownPage> shown, int stepChars, bool cut,
                        Done whenDone, Cut whenCut) {
    const quint64 id = ++FLatest;
    FPending = true;
    QThread* home = thread();
    QMetaObject::invokeMethod(
        FWorker, [this, id, source, setup = SetupOf(like), folder, home, shown = std::move(shown),
                  stepChars, cut, whenDone = std::move(whenDone), whenCut = std::move(whenCut)] {
            if (id != FLatest)
                return; // overtaken by a later edit before it started
            // Shared, so that a hand-over dropped with this object still frees the document.
            auto built =
                std::make_shared<Built>(BuiltPage(source, setup, folder, shown, stepChars, cut));
            built->Doc->moveToThread(home);
            const std::shared_ptr<const ShownPage> page = built->Page;
            const bool whole = page->Chunks.empty();
            QMetaObject::invokeMethod(this, [this, id, built, whenDone] {
                if (id != FLatest) {
                    Discard(built->Doc.release());
                    return;
                }
                FPending = false;
                whenDone(std::move(built->Parts), std::move(built->Page), std::move(built->Doc));
            });
            // The page shows first; cutting it takes about as long again.
            if (!cut || !whole)
                return;
            auto chunked = CutPage(*page, setup, folder, [this, id] { return id != FLatest; });
            if (chunked)
                QMetaObject::invokeMethod(this, [this, id, chunked, whenCut] {
                    if (id == FLatest)
                        whenCut(chunked);
                });
        });
}

void PageBuilder::Discard(QTextDocument* doc) {
    if (!doc)
        return;
    doc->setParent(nullptr);
    doc->moveToThread(&FThread);
    doc->deleteLater(); // done when the thread ends, at the latest
}

} // namespace scrivlet
