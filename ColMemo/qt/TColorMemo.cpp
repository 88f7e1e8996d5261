// The colouring edit control: edit-control operations in CR LF positions, and the triggers that
// repaint the keys over the text.
#include "ColMemo/qt/TColorMemo.h"

#include "ColMemo/HotSpots.h"
#include "ColMemo/qt/CrLfBlocks.h"
#include "ColMemo/qt/MemoKeys.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace scrivlet {

TColorMemo::TColorMemo(QWidget* Parent) : QPlainTextEdit(Parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SetTabMovesFocus(*this);
    viewport()->setMouseTracking(true);
    connect(this, &QPlainTextEdit::textChanged, this, &TColorMemo::Change);
    // Connected after the scroll area's own handling, so the view has moved when these run.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { ScrollAction(Qt::Vertical); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { ScrollMoved(Qt::Vertical); });
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { ScrollAction(Qt::Horizontal); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { ScrollMoved(Qt::Horizontal); });
}

TColorMemo::~TColorMemo() {
    // The base class outlives this part of the control: nothing of it may call back here.
    disconnect(this, nullptr, this, nullptr);
    disconnect(verticalScrollBar(), nullptr, this, nullptr);
    disconnect(horizontalScrollBar(), nullptr, this, nullptr);
}

int TColorMemo::CrLfFromDoc(int DocPos) const {
    const QTextBlock Block = document()->findBlock(DocPos);
    return DocPos + (Block.isValid() ? Block.blockNumber() : document()->blockCount() - 1);
}

int TColorMemo::DocFromCrLf(int CrlfPos) const {
    std::int32_t Start = 0;
    const QTextBlock Block = BlockAtCrLf(*document(), CrlfPos, Start);
    return Block.position() + std::clamp(CrlfPos - Start, 0, Block.length() - 1);
}

int TColorMemo::SelStart() const {
    return CrLfFromDoc(textCursor().selectionStart());
}

int TColorMemo::SelLength() const {
    const QTextCursor c = textCursor();
    return CrLfFromDoc(c.selectionEnd()) - CrLfFromDoc(c.selectionStart());
}

void TColorMemo::SetSelStart(int Pos) {
    QTextCursor c = textCursor();
    c.setPosition(DocFromCrLf(Pos));
    setTextCursor(c);
}

void TColorMemo::SetSelLength(int Length) {
    const int Start = textCursor().selectionStart();
    QTextCursor c = textCursor();
    c.setPosition(Start);
    c.setPosition(DocFromCrLf(CrLfFromDoc(Start) + Length), QTextCursor::KeepAnchor);
    setTextCursor(c);
    ensureCursorVisible();
}

// Line breaks are rewritten in one pass into room made once: replacing them in place moves the
// rest of the text at every one of them, which a large selection cannot afford.
QString TColorMemo::SelText() const {
    QString Sel = textCursor().selectedText();
    const qsizetype Breaks = Sel.count(QChar::ParagraphSeparator);
    if (Breaks == 0)
        return Sel;
    QString S(Sel.size() + Breaks, Qt::Uninitialized);
    QChar* Out = S.data();
    for (const QChar C : Sel) {
        if (C == QChar::ParagraphSeparator) {
            *Out++ = QLatin1Char('\r');
            *Out++ = QLatin1Char('\n');
        } else {
            *Out++ = C;
        }
    }
    return S;
}

void TColorMemo::ReplaceSel(const QString& Text) {
    QString Plain = Text;
    if (Plain.contains(QLatin1Char('\r'))) {
        // CR LF becomes LF; the text only shrinks, so it is rewritten in place.
        QChar* const D = Plain.data();
        qsizetype Out = 0;
        for (qsizetype I = 0; I < Plain.size(); ++I) {
            if (!(D[I] == QLatin1Char('\r') && I + 1 < Plain.size() &&
                  D[I + 1] == QLatin1Char('\n')))
                D[Out++] = D[I];
        }
        Plain.truncate(Out);
    }
    QTextCursor c = textCursor();
    c.insertText(Plain);
    setTextCursor(c);
    EmptyUndoBuffer();
    ensureCursorVisible();
}

bool TColorMemo::CanUndo() const {
    return document()->isUndoAvailable();
}

void TColorMemo::Undo() {
    undo();
}

void TColorMemo::EmptyUndoBuffer() {
    // Clearing the stack also resets the modified flag, which must survive.
    const bool Modified = document()->isModified();
    document()->clearUndoRedoStacks();
    document()->setModified(Modified);
}

bool TColorMemo::Modified() const {
    return document()->isModified();
}

void TColorMemo::SetModified(bool Value) {
    document()->setModified(Value);
}

void TColorMemo::PaintKeys(bool CurrentLineOnly) {
    if (FInPaint) {
        FPainter.PaintKeys(CurrentLineOnly, FQueries, FSurface);
        return;
    }
    // Qt draws only inside paint events: ask for the area whose keys are due.
    if (CurrentLineOnly) {
        QRect Row = cursorRect();
        Row.setLeft(0);
        Row.setRight(viewport()->width());
        viewport()->update(Row);
    } else {
        viewport()->update();
    }
}

void TColorMemo::paintEvent(QPaintEvent* e) {
    const bool Keys = FPainter.HasWork() && FQueries.CanPaint();
    if (Keys || FShapes.Holding()) {
        FQueries.Refresh();
        FShapes.Keep(Keys, FQueries);
    }
    QPlainTextEdit::paintEvent(e);
    QPainter Painter(viewport());
    FSurface.Attach(&Painter, QRectF(e->rect()));
    FInPaint = true;
    struct TDetach {
        TColorMemo& Memo;
        QPainter& Painter;
        ~TDetach() {
            Memo.FInPaint = false;
            Memo.FSurface.Detach();
            Memo.FShapes.Release(Painter, Memo.FQueries);
        }
    } Detach{*this, Painter};
    // Whatever the base class repainted is coloured again, so a paint always looks at all
    // visible lines.
    PaintKeys(false);
}

int TColorMemo::DrawnCursorPosition() const {
    if (overwriteMode() || !isEnabled())
        return -1;
    return getPaintContext().cursorPosition;
}

void TColorMemo::Change() {
    if (FPainter.RedrawAlways) {
        PaintKeys(false);
        return;
    }
    FQueries.Refresh();
    PaintKeys(FPainter.LineOnlyAfterChange(FQueries));
}

void TColorMemo::keyPressEvent(QKeyEvent* e) {
    if (HandleMemoKey(*this, *e))
        return;
    const Qt::KeyboardModifiers Held =
        e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    switch (e->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (Held == Qt::NoModifier && textCursor().hasSelection()) {
            // The key then moves from the end of the former selection.
            QTextCursor Cursor = textCursor();
            Cursor.setPosition(Cursor.selectionEnd());
            setTextCursor(Cursor);
            PaintKeys(false);
        }
        break;
    default:
        break;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TColorMemo::keyReleaseEvent(QKeyEvent* e) {
    // The release event may still report Shift itself as held.
    if (e->key() == Qt::Key_Shift && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        PaintKeys(false);
    QPlainTextEdit::keyReleaseEvent(e);
}

void TColorMemo::mousePressEvent(QMouseEvent* e) {
    QPlainTextEdit::mousePressEvent(e);
    const Qt::KeyboardModifiers Held =
        e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (e->button() == Qt::LeftButton && e->buttons() == Qt::LeftButton && Held == Qt::NoModifier)
        PaintKeys(false);
}

void TColorMemo::mouseReleaseEvent(QMouseEvent* e) {
    QPlainTextEdit::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton)
        PaintKeys(false);
    // The last pointer move found a hot spot; the point must still be over one.
    if (viewport()->cursor().shape() != Qt::PointingHandCursor)
        return;
    FQueries.Refresh();
    const QPointF At = e->position();
    const std::optional<THotSpotText> Spot =
        HotSpotClickText(FPainter.HotSpot, FQueries, At.x(), At.y());
    if (Spot && OnHotSpotClick)
        OnHotSpotClick(
            *this, FQueries.Characters(Spot->Start, static_cast<std::int32_t>(Spot->Text.size())));
}

void TColorMemo::mouseMoveEvent(QMouseEvent* e) {
    if (FPainter.HotSpot.Active) {
        FQueries.Refresh();
        const QPointF At = e->position();
        const bool Hand = viewport()->cursor().shape() == Qt::PointingHandCursor;
        if (OverHotSpot(FPainter.HotSpot, FQueries, At.x(), At.y())) {
            if (!Hand) {
                FCursorBeforeHand = viewport()->cursor();
                viewport()->setCursor(Qt::PointingHandCursor);
            }
        } else if (Hand) {
            viewport()->setCursor(FCursorBeforeHand);
        }
    }
    QPlainTextEdit::mouseMoveEvent(e);
}

void TColorMemo::ScrollAction(Qt::Orientation Orientation) {
    const QScrollBar* Bar =
        Orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    // An action that does not move the bar brings no value change to wait for.
    if (Bar->sliderPosition() == Bar->value())
        Scrolled(Orientation);
    else
        (Orientation == Qt::Vertical ? FVScrollPending : FHScrollPending) = true;
}

void TColorMemo::ScrollMoved(Qt::Orientation Orientation) {
    bool& Pending = Orientation == Qt::Vertical ? FVScrollPending : FHScrollPending;
    if (!Pending)
        return;
    Pending = false;
    Scrolled(Orientation);
}

void TColorMemo::Scrolled(Qt::Orientation Orientation) {
    const TNotifyEvent& Event = Orientation == Qt::Vertical ? OnVScroll : OnHScroll;
    if (Event)
        Event(*this);
    PaintKeys(false);
}

} // namespace scrivlet
