// A keystroke only restarts the pause; the render runs once typing stops, and only while the
// view is shown. Pictures and links resolve from the page's folder and nowhere else: no
// network, and an unsaved page does not pick up files from the working folder.
#include "app/liveview/qt/LiveView.h"
#include "app/liveview/qt/PageBuilder.h"
#include "app/liveview/qt/ResourceFile.h"
#include "app/liveview/qt/ViewAccessible.h"
#include "app/liveview/qt/ViewMarkup.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace scrivlet {

namespace {

constexpr const char* RenderOnceScheme = "scrivlet-render";

// The counts as the user counts them: a line break is one character, and digits are grouped.
QString PausedNotice(const QString& page, qsizetype limit) {
    const QLocale locale = QLocale::system();
    const qsizetype characters = page.size() - page.count(QLatin1Char('\r'));
    return QStringLiteral("<p><b>The live view is paused.</b></p>"
                          "<p>The page has %1 characters; above %2 the view would hold up "
                          "typing, so it does not follow the edits.</p>"
                          "<p><a href=\"%3:once\">Render it once</a></p>")
        .arg(locale.toString(qint64(characters)), locale.toString(qint64(limit)),
             QLatin1String(RenderOnceScheme));
}

} // namespace

LiveView::LiveView(QPlainTextEdit* source, std::function<Page()> getPage,
                   std::function<void(const QUrl&)> openLink, QWidget* parent)
    : QTextBrowser(parent), FSource(source), FGetPage(std::move(getPage)),
      FOpenLink(std::move(openLink)) {
    setObjectName(QStringLiteral("LiveView"));
    InstallViewAccessible();
    setAccessibleName(QStringLiteral("Page preview"));
    setAccessibleDescription(
        QStringLiteral("The page as a browser would show it, following the edits"));
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &LiveView::LinkClicked);
    FPause.setSingleShot(true);
    FPause.setInterval(LiveViewPauseMs);
    connect(&FPause, &QTimer::timeout, this, &LiveView::Update);
    FFillStep.setSingleShot(true);
    FFillStep.setInterval(0);
    connect(&FFillStep, &QTimer::timeout, this, &LiveView::FillStep);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this](int, int maximum) { RangeGrew(maximum); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { FWantedScroll = -1; });
    // The pane's signal, not its document's: a large page arrives in a document of its own.
    // One restart of the pause is all a keystroke costs.
    connect(FSource, &QPlainTextEdit::textChanged, this, &LiveView::SourceChanged);
    // A page without colours of its own is black on white in a browser, whatever the desktop's
    // theme; the dark theme's light text would vanish on a page's white.
    QPalette page = palette();
    page.setColor(QPalette::Base, Qt::white);
    page.setColor(QPalette::Text, Qt::black);
    page.setColor(QPalette::Link, QColor(0, 0, 238));
    page.setColor(QPalette::LinkVisited, QColor(85, 26, 139));
    setPalette(page);
    // The parser colours links from the application's palette, a dark theme's light blue.
    document()->setDefaultStyleSheet(QStringLiteral("a[href] { color: #0000ee; }"));
}

void LiveView::PageReplaced() {
    // After the pause too: what comes with the page (its folder, its caption) is set by then.
    if (isVisible())
        FPause.start();
    else
        FStale = true;
}

bool LiveView::focusNextPrevChild(bool next) {
    // Past QTextBrowser's own, which walks the links: the view is one stop in the tab order.
    return QWidget::focusNextPrevChild(next); // NOLINT(bugprone-parent-virtual-call)
}

void LiveView::keyPressEvent(QKeyEvent* event) {
    // Tab leaves the view; Ctrl+Tab walks its links, as the arrow keys walk its lines.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
        (event->modifiers() & Qt::ControlModifier)) {
        const bool back =
            event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        QTextBrowser::focusNextPrevChild(!back);
        event->accept();
        return;
    }
    QTextBrowser::keyPressEvent(event);
}

void LiveView::SourceChanged() {
    if (!isVisible()) {
        FStale = true;
        return;
    }
    FPause.start();
}

LiveView::~LiveView() = default;

void LiveView::showEvent(QShowEvent* event) {
    QTextBrowser::showEvent(event);
    if (FStale)
        Update();
}

void LiveView::resizeEvent(QResizeEvent* event) {
    QTextBrowser::resizeEvent(event);
    if (Busy())
        ShowBusy(true); // placed anew
}

void LiveView::RenderNow() {
    Render(true, false);
}

bool LiveView::Building() const {
    return (FBuilder && FBuilder->Building()) || !FFilling.empty();
}

bool LiveView::Busy() const {
    return FBusy && FBusy->isVisible();
}

void LiveView::Render(bool evenIfLarge, bool aside) {
    FPause.stop();
    FStale = false;
    if (FBuilder)
        FBuilder->Cancel(); // whatever it builds is older than this
    StopFilling();
    const Page page = FGetPage();
    FFolder = page.Folder;
    if (page.Text.size() > FSizeLimit && !evenIfLarge) {
        FIsPaused = true;
        FShownPage.reset();
        ShowBusy(false);
        if (document()->parent() == this)
            NewDocument();
        setHtml(PausedNotice(page.Text, FSizeLimit));
        emit Rendered();
        return;
    }
    FIsPaused = false;
    if (aside && page.Text.size() >= FAsideFrom) {
        if (!FBuilder)
            FBuilder = std::make_unique<PageBuilder>();
        // Typing goes on in a page the view follows; one over the limit is shown once.
        const bool followed = page.Text.size() <= FSizeLimit;
        FBuilder->Build(
            page.Text, *document(), page.Folder, FShownPage, LiveViewStepChars, followed,
            [this](RenderedParts parts, std::shared_ptr<const ShownPage> shown,
                   std::unique_ptr<QTextDocument> built) {
                Take(std::move(parts), std::move(shown), std::move(built));
            },
            [this](std::shared_ptr<const ShownPage> cut) { TakeChunks(std::move(cut)); });
        return;
    }
    ShowBusy(false);
    FShownPage.reset();
    const int scrolled = verticalScrollBar()->value();
    if (document()->parent() == this)
        NewDocument();
    setHtml(PageForView(page.Text));
    Shown(scrolled);
}

void LiveView::Shown(int scrolled) {
    ScrollTo(scrolled);
    FollowCaret();
    emit Rendered();
}

void LiveView::StopFilling() {
    if (FFilling.empty())
        return;
    FFillStep.stop();
    FFilling.clear();
    FFillingPage.reset();
    FBuilder->Discard(FFillingDoc.release());
    FShownPage.reset(); // the view holds a part of a page
}

// Only what changed goes into the page shown, laid out at once; a new page comes in steps.
void LiveView::Take(RenderedParts parts, std::shared_ptr<const ShownPage> shown,
                    std::unique_ptr<QTextDocument> built) {
    const int scrolled = verticalScrollBar()->value();
    if (parts.From >= 0) {
        if (!parts.Parts.empty())
            ReplaceBlocks(*document(), parts.From, parts.To, PartOf(*built, parts.Parts.front()));
        FBuilder->Discard(built.release());
        FShownPage = std::move(shown);
        ShowBusy(false);
        Shown(scrolled);
        return;
    }
    QTextDocument* page = NewDocument();
    page->rootFrame()->setFrameFormat(built->rootFrame()->frameFormat());
    page->setMetaInformation(QTextDocument::DocumentTitle,
                             built->metaInformation(QTextDocument::DocumentTitle));
    FShownPage.reset();
    FFilling.assign(parts.Parts.begin(), parts.Parts.end());
    FFillingFirst = true;
    FFillingPage = std::move(shown);
    FFillingDoc = std::move(built);
    ScrollTo(scrolled); // taken once the page has grown that far
    FillStep();
}

// The page shown or coming in, now cut into chunks: an edit in one of them parses that alone.
void LiveView::TakeChunks(std::shared_ptr<const ShownPage> cut) {
    for (std::shared_ptr<const ShownPage>* page : {&FFillingPage, &FShownPage}) {
        if (*page && (*page)->Source.constData() == cut->Source.constData()) {
            *page = std::move(cut);
            return;
        }
    }
}

// A new empty page set up as the one shown. One built aside before is let go on the builder's
// thread, since deleting a long page takes a while; the text control deletes its own first
// one. The new page's pictures come through this view's loadResource, as with setHtml.
QTextDocument* LiveView::NewDocument() {
    auto* page = new QTextDocument(this);
    CopySetup(*document(), *page);
    QTextDocument* old = document()->parent() == this ? document() : nullptr;
    setDocument(page);
    if (old)
        FBuilder->Discard(old);
    return page;
}

void LiveView::FillStep() {
    QElapsedTimer spent;
    spent.start();
    while (!FFilling.empty() && spent.elapsed() < LiveViewStepMs) {
        const PagePart part = PartOf(*FFillingDoc, FFilling.front());
        if (FFillingFirst)
            ReplaceBlocks(*document(), 0, 1, part);
        else
            AppendPart(*document(), part);
        FFillingFirst = false;
        FFilling.pop_front();
    }
    if (!FFilling.empty()) {
        ShowBusy(true);
        FFillStep.start();
        return;
    }
    FShownPage = std::move(FFillingPage);
    FBuilder->Discard(FFillingDoc.release());
    ShowBusy(false);
    Shown(FWantedScroll >= 0 ? FWantedScroll : verticalScrollBar()->value());
}

// A mark over the view while a page is built and comes in: the view is not the page yet.
void LiveView::ShowBusy(bool shown) {
    if (!shown) {
        if (FBusy)
            FBusy->hide();
        return;
    }
    if (!FBusy) {
        FBusy = new QFrame(this);
        FBusy->setObjectName(QStringLiteral("Rendering"));
        FBusy->setAutoFillBackground(true);
        FBusy->setFrameShape(QFrame::StyledPanel);
        auto* layout = new QVBoxLayout(FBusy);
        layout->addWidget(new QLabel(QStringLiteral("Rendering\u2026"), FBusy));
        auto* bar = new QProgressBar(FBusy);
        bar->setRange(0, 0); // busy: how long Qt's layout takes is not known
        bar->setTextVisible(false);
        bar->setAccessibleName(QStringLiteral("Rendering the page"));
        layout->addWidget(bar);
    }
    FBusy->adjustSize();
    FBusy->move((width() - FBusy->width()) / 2, (height() - FBusy->height()) / 3);
    FBusy->show();
    FBusy->raise();
}

// The caret's line, as a share of the pane, names the nearest rendered block; the view moves
// only when that block is out of sight.
void LiveView::FollowCaret() {
    const QTextDocument* rendered = document();
    const int sourceBlocks = FSource->document()->blockCount();
    const int blocks = rendered->blockCount();
    if (sourceBlocks < 2 || blocks < 2)
        return;
    const double share = double(FSource->textCursor().blockNumber()) / double(sourceBlocks - 1);
    const QTextBlock block = rendered->findBlockByNumber(int(std::lround(share * (blocks - 1))));
    const QRectF box = rendered->documentLayout()->blockBoundingRect(block);
    const int shown = FWantedScroll >= 0 ? FWantedScroll : verticalScrollBar()->value();
    if (box.top() >= shown && box.bottom() <= shown + viewport()->height())
        return;
    ScrollTo(int(box.top() - viewport()->height() / 3.0));
}

// The layout of a large page goes on in steps after the render, and the scroll bar grows with
// it: a place below its present end is taken once the bar reaches it, unless the user scrolls
// first.
void LiveView::ScrollTo(int value) {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(value);
    FWantedScroll = value > bar->maximum() ? value : -1;
}

void LiveView::RangeGrew(int maximum) {
    if (FWantedScroll < 0)
        return;
    verticalScrollBar()->setValue(std::min(FWantedScroll, maximum));
    if (maximum >= FWantedScroll)
        FWantedScroll = -1;
}

QVariant LiveView::loadResource(int /*type*/, const QUrl& name) {
    return ViewResource(name, FFolder);
}

void LiveView::LinkClicked(const QUrl& url) {
    if (url.scheme() == QLatin1String(RenderOnceScheme)) {
        Render(true, true);
        if (Building())
            ShowBusy(true);
        return;
    }
    if (url.isRelative() && url.path().isEmpty()) {
        scrollToAnchor(url.fragment());
        return;
    }
    if (url.isRelative() && !FFolder.isEmpty())
        FOpenLink(QUrl::fromLocalFile(FFolder + QLatin1Char('/')).resolved(url));
    else if (!url.isRelative())
        FOpenLink(url);
}

std::unique_ptr<QTextDocument> LiveView::RenderedPage() {
    if (FIsPaused || FStale || FPause.isActive() || Building())
        RenderNow(); // a print is worth the wait
    return std::unique_ptr<QTextDocument>(document()->clone());
}

void PrintRendered(LiveView& view, QPrinter& printer) {
    const std::unique_ptr<QTextDocument> page = view.RenderedPage();
    // A PDF keeps a ligature as one sign: "office" would be copied and searched as "oﬃce".
    QFont font = page->defaultFont();
    font.setStyleStrategy(QFont::PreferNoShaping);
    page->setDefaultFont(font);
    page->print(&printer);
}

void PrintRenderedPage(LiveView& view, QWidget* parent, bool toPdf) {
    QPrinter printer(QPrinter::HighResolution);
    if (toPdf) {
        const QString file =
            QFileDialog::getSaveFileName(parent, QStringLiteral("Export Rendered Page as PDF"),
                                         QString(), QStringLiteral("PDF (*.pdf)"));
        if (file.isEmpty())
            return;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
                                      ? file
                                      : file + QStringLiteral(".pdf"));
    } else {
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(QStringLiteral("Print Rendered Page"));
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    PrintRendered(view, printer);
}

} // namespace scrivlet
