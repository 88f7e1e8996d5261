// The live view: the result pane's page rendered by Qt's rich-text browser, following the
// pane's edits after a pause in typing.
#pragma once

#include "app/liveview/qt/PageChunks.h"

#include <QTextBrowser>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

class QFrame;
class QPlainTextEdit;
class QPrinter;

namespace scrivlet {

class PageBuilder;

// Above this many characters a render would hold up the window for too long: the view
// pauses and offers to render once.
inline constexpr qsizetype LiveViewLimit = qsizetype(2) * 1024 * 1024;
// The pause after the last edit before the view follows it.
inline constexpr int LiveViewPauseMs = 300;
// From this many characters on the page is built aside, off the window's thread; below, the
// thread's hand-over costs more than it saves.
inline constexpr qsizetype LiveViewAsideFrom = qsizetype(64) * 1024;
// A page built aside comes into the view in parts of about this many characters, each laid out
// as it comes, as many at a time as fit in LiveViewStepMs; the window answers between.
inline constexpr int LiveViewStepChars = 4 * 1024;
inline constexpr int LiveViewStepMs = 8;

class LiveView : public QTextBrowser {
    Q_OBJECT
public:
    struct Page {
        QString Text;
        QString Folder; // where relative pictures and links resolve; empty: nowhere
    };

    // Source is the pane it follows; GetPage reads its page; OpenLink hands a link to the
    // browser.
    LiveView(QPlainTextEdit* source, std::function<Page()> getPage,
             std::function<void(const QUrl&)> openLink, QWidget* parent = nullptr);
    ~LiveView() override;

    // The pane holds another page (a file came in, a conversion ran), which may have come
    // without an edit's signal: shown after the pause, or when the view is shown next.
    void PageReplaced();
    // Renders at once, over the size limit too.
    void RenderNow();
    // What the end of the pause runs: a large page is built aside and shown when it is ready
    // (Rendered tells), one over the size limit is not rendered. Only the blocks that changed
    // since the page shown go in, or the whole page in steps behind a busy mark.
    void Update() { Render(false, true); }
    bool Paused() const { return FIsPaused; }
    // A page built aside is not shown yet, or not wholly.
    bool Building() const;
    // The "Rendering" mark is up.
    bool Busy() const;
    void SetSizeLimit(qsizetype characters) { FSizeLimit = characters; }
    void SetAsideFrom(qsizetype characters) { FAsideFrom = characters; }

    // The page as the view renders it, in a document of its own (for printing); a paused or
    // stale view renders first.
    std::unique_ptr<QTextDocument> RenderedPage();

signals:
    // The view shows the page it was last asked for, or says why it does not.
    void Rendered();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QVariant loadResource(int type, const QUrl& name) override;
    // The view is one stop in the tab order; Ctrl+Tab walks its links.
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SourceChanged();
    void Render(bool evenIfLarge, bool aside);
    void Take(RenderedParts parts, std::shared_ptr<const ShownPage> shown,
              std::unique_ptr<QTextDocument> built);
    void FillStep();
    void TakeChunks(std::shared_ptr<const ShownPage> cut);
    void Shown(int scrolled);
    void StopFilling();
    QTextDocument* NewDocument();
    void ShowBusy(bool shown);
    void FollowCaret();
    void ScrollTo(int value);
    void RangeGrew(int maximum);
    void LinkClicked(const QUrl& url);

    QPlainTextEdit* FSource;
    std::function<Page()> FGetPage;
    std::function<void(const QUrl&)> FOpenLink;
    QTimer FPause;
    QString FFolder;
    qsizetype FSizeLimit = LiveViewLimit;
    qsizetype FAsideFrom = LiveViewAsideFrom;
    std::unique_ptr<PageBuilder> FBuilder; // made for the first large page
    // The page the view shows, as the next page built aside starts from; null: not built
    // aside, or not wholly in.
    std::shared_ptr<const ShownPage> FShownPage;
    // A page coming in in steps: the page built, the parts of it still to come, and the page
    // once in.
    std::unique_ptr<QTextDocument> FFillingDoc;
    std::deque<BlockRange> FFilling;
    bool FFillingFirst = false; // the first part takes the empty page's one block
    std::shared_ptr<const ShownPage> FFillingPage;
    QTimer FFillStep;
    QFrame* FBusy = nullptr; // the "Rendering" mark, made when first needed
    bool FIsPaused = false;
    bool FStale = true;     // the pane changed while the view was hidden
    int FWantedScroll = -1; // a place the layout has not reached yet
};

// Prints the rendered page on the printer as it is set up.
void PrintRendered(LiveView& view, QPrinter& printer);
// Asks for a printer and prints the rendered page; ToPdf asks for a file instead.
void PrintRenderedPage(LiveView& view, QWidget* parent, bool toPdf);

} // namespace scrivlet
