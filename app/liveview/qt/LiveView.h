// The live view: the result pane's page rendered by Qt's rich-text browser, following the
// pane's edits after a pause in typing.
#pragma once

#include <QTextBrowser>
#include <QTimer>
#include <functional>
#include <memory>

class QPlainTextEdit;
class QPrinter;

namespace scrivlet {

// Above this many characters a render would hold up the window for too long: the view
// pauses and offers to render once.
inline constexpr qsizetype LiveViewLimit = 2 * 1024 * 1024;
// The pause after the last edit before the view follows it.
inline constexpr int LiveViewPauseMs = 300;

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

    // Renders at once, over the size limit too.
    void RenderNow();
    bool Paused() const { return FIsPaused; }
    void SetSizeLimit(qsizetype characters) { FSizeLimit = characters; }

    // The page as the view renders it, in a document of its own (for printing); a paused or
    // stale view renders first.
    std::unique_ptr<QTextDocument> RenderedPage();

protected:
    void showEvent(QShowEvent* event) override;
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void SourceChanged();
    void Render(bool evenIfLarge);
    void FollowCaret();
    void LinkClicked(const QUrl& url);

    QPlainTextEdit* FSource;
    std::function<Page()> FGetPage;
    std::function<void(const QUrl&)> FOpenLink;
    QTimer FPause;
    QString FFolder;
    qsizetype FSizeLimit = LiveViewLimit;
    bool FIsPaused = false;
    bool FStale = true; // the pane changed while the view was hidden
};

// Prints the rendered page on the printer as it is set up.
void PrintRendered(LiveView& view, QPrinter& printer);
// Asks for a printer and prints the rendered page; ToPdf asks for a file instead.
void PrintRenderedPage(LiveView& view, QWidget* parent, bool toPdf);

} // namespace scrivlet
