// The text interface reads the rendered document, as Qt's own does for a text browser; only
// the role and the states differ.
#include "app/liveview/qt/ViewAccessible.h"

#include "app/liveview/qt/LiveView.h"
#include "app/liveview/qt/OwnAccessible.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessibleWidget>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace scrivlet {

namespace {

// Answers an assistive tool's questions straight from the live view's document and cursor, keeping
// no text or selection of its own. Offsets are positions in that document, and those used to place
// a cursor or find a block go through Clamped first. Changes to the selection or cursor are made
// on a QTextCursor, which takes effect only once setTextCursor hands it back to the view.
class ViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ViewAccessible(LiveView* view) : QAccessibleWidget(view, QAccessible::WebDocument) {}
    // The widget's name and description and the text interface's ranges are both asked for.
    using QAccessibleWidget::text;

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast must come before the pointer turns into void*: the text interface is the second
        // base, so its address differs from that of the object.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.focusable = true;
        return s;
    }

    void selection(int index, int* start, int* end) const override {
        const QTextCursor c = View()->textCursor();
        *start = *end = 0;
        // The one selection has index 0; another index, or no selection, gives the empty range 0
        // to 0.
        if (index == 0 && c.hasSelection()) {
            *start = c.selectionStart();
            *end = c.selectionEnd();
        }
    }
    int selectionCount() const override { return View()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override {
        QTextCursor c = View()->textCursor();
        c.clearSelection();
        View()->setTextCursor(c);
    }
    void setSelection(int, int start, int end) override {
        QTextCursor c(View()->document());
        // Start becomes the anchor and end the cursor, so a backward range works: 8 to 3 leaves
        // the cursor at 3, while selection() reports 3 and 8.
        c.setPosition(Clamped(start));
        c.setPosition(Clamped(end), QTextCursor::KeepAnchor);
        View()->setTextCursor(c);
    }
    int cursorPosition() const override { return View()->textCursor().position(); }
    void setCursorPosition(int position) override { setSelection(0, position, position); }

    QString text(int start, int end) const override {
        QTextCursor c(View()->document());
        c.setPosition(Clamped(start));
        c.setPosition(Clamped(end), QTextCursor::KeepAnchor);
        // One character replaces one, so offsets into the returned text still match the document.
        return c.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    }
    int characterCount() const override {
        // An empty document counts 1 and gives 0 here, which keeps the upper bound in Clamped a
        // valid cursor position.
        return View()->document()->characterCount() - 1; // without the closing separator
    }

    QRect characterRect(int offset) const override {
        // The rectangle is that of the whole block holding the offset. Layout coordinates ignore
        // scrolling: a block at y 500 with the bar at 120 lies at 380 in the viewport.
        const QTextBlock block = View()->document()->findBlock(Clamped(offset));
        const QRectF box = View()->document()->documentLayout()->blockBoundingRect(block);
        const QPoint scrolled(View()->horizontalScrollBar()->value(),
                              View()->verticalScrollBar()->value());
        const QPoint topLeft = View()->viewport()->mapToGlobal(box.topLeft().toPoint() - scrolled);
        return QRect(topLeft, box.size().toSize());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint inside = View()->viewport()->mapFromGlobal(point);
        return View()->cursorForPosition(inside).position();
    }
    void scrollToSubstring(int start, int) override {
        QTextCursor c(View()->document());
        // Setting a cursor without an anchor also drops the current selection.
        c.setPosition(Clamped(start));
        View()->setTextCursor(c);
        View()->ensureCursorVisible();
    }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    LiveView* View() const { return static_cast<LiveView*>(widget()); }
    int Clamped(int offset) const { return qBound(0, offset, characterCount()); }
};

} // namespace

void InstallViewAccessible() {
    InstallOwnAccessible<LiveView, ViewAccessible>();
}

} // namespace scrivlet
