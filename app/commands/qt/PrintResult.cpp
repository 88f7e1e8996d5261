// Printing the result pane as a plain listing.
#include "app/commands/qt/PrintResult.h"

#include "app/commands/PrintLayout.h"
#include "app/panes/qt/PaneText.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

namespace scrivlet {

std::vector<std::u16string> DisplayedRows(const QPlainTextEdit& pane) {
    const QTextDocument* doc = pane.document();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    std::vector<std::u16string> rows;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        // The pane lays out only what it has shown; this lays the block out at its width.
        layout->blockBoundingRect(block);
        const QString text = block.text();
        const QTextLayout* tl = block.layout();
        if (!tl || tl->lineCount() == 0) {
            rows.emplace_back(U16(text));
            continue;
        }
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            rows.emplace_back(U16(text).substr(static_cast<std::size_t>(line.textStart()),
                                               static_cast<std::size_t>(line.textLength())));
        }
    }
    if (!rows.empty() && rows.back().empty() && doc->lastBlock().length() <= 1)
        rows.pop_back();
    return rows;
}

namespace {

// The pane's font in whole points, as the printer takes it.
QFont PrinterFont(const QPlainTextEdit& pane) {
    QFont font = pane.font();
    const double points =
        font.pixelSize() > 0 ? font.pixelSize() * 72.0 / pane.logicalDpiY() : font.pointSizeF();
    font.setPointSize(std::max(1, qRound(points)));
    // A listing of source: "ff" in "#ffffff" stays two letters, never a ligature glyph.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

} // namespace

bool PrintPane(const QPlainTextEdit& pane, QPrinter& printer) {
    const QFont font = PrinterFont(pane);
    const QFontMetricsF metrics(font, &printer);
    const QRectF area = printer.pageRect(QPrinter::DevicePixel);
    const PrintGeometry geometry{area.width(), area.height(), metrics.lineSpacing()};
    const std::vector<PrintedPage> pages =
        LayoutPrint(DisplayedRows(pane), geometry,
                    [&](std::u16string_view s) { return metrics.horizontalAdvance(FromU16(s)); });

    // Where the print system makes no copies itself, the job holds them.
    const PrintRun run{
        printer.printRange() == QPrinter::PageRange ? printer.fromPage() : 0,
        printer.printRange() == QPrinter::PageRange ? printer.toPage() : 0,
        printer.supportsMultipleCopies() ? 1 : printer.copyCount(),
        printer.collateCopies(),
        printer.pageOrder() == QPrinter::LastPageFirst,
    };
    const std::vector<std::size_t> sequence = PrintSequence(pages.size(), run);
    if (sequence.empty())
        return true; // the range holds no page of this text

    printer.setDocName(QString());
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setFont(font);
    painter.setPen(pane.palette().color(QPalette::Text));
    for (std::size_t n = 0; n < sequence.size(); ++n) {
        if (n > 0 && !printer.newPage()) {
            printer.abort();
            return false;
        }
        const PrintedPage& page = pages[sequence[n]];
        for (std::size_t i = 0; i < page.size(); ++i)
            painter.drawText(
                QPointF(0, static_cast<double>(i) * geometry.LineHeight + metrics.ascent()),
                FromU16(page[i]));
    }
    return painter.end();
}

bool PrintResult(const QPlainTextEdit& pane, QPrinter& printer, QWidget* parent) {
    QPrintDialog PrintDialog1(&printer, parent);
    PrintDialog1.setObjectName(QStringLiteral("PrintDialog1"));
    // Every choice offered is honoured: there is no "selection" or "current page" to print.
    PrintDialog1.setOptions(
        QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
        QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    if (PrintDialog1.exec() != QDialog::Accepted)
        return true;
    return PrintPane(pane, printer);
}

} // namespace scrivlet
