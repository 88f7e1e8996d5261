// The colouring edit control: a multi-line text box that draws the keys its rules pick out
// over its own text.
#pragma once

#include "ColMemo/KeyPainter.h"
#include "ColMemo/qt/TLayoutCache.h"
#include "ColMemo/qt/TMemoQueries.h"
#include "ColMemo/qt/TQtDrawSurface.h"

#include <QPlainTextEdit>

#include <functional>

namespace scrivlet {

class TColorMemo;

using TNotifyEvent = std::function<void(TColorMemo& Sender)>;
// SRC is the clicked hot spot's text without its markers.
using THotSpotClickEvent = std::function<void(TColorMemo& Sender, const QString& SRC)>;

class TColorMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TColorMemo(QWidget* Parent = nullptr);
    ~TColorMemo() override;

    // Edit-control operations with positions as the rest of the program counts them: a line
    // break counts as two characters (CR LF).
    int SelStart() const;
    int SelLength() const;
    void SetSelStart(int Pos);     // caret there, nothing selected
    void SetSelLength(int Length); // extends from SelStart, then scrolls the caret into view
    QString SelText() const;       // line breaks as "\r\n"
    // Puts Text in place of the selection; cannot be undone and empties the undo record.
    void ReplaceSel(const QString& Text);

    bool CanUndo() const;
    void Undo();
    void EmptyUndoBuffer();

    bool Modified() const;
    void SetModified(bool Value);

    // Conversions between document positions and the CR LF positions above.
    int CrLfFromDoc(int DocPos) const;
    int DocFromCrLf(int CrlfPos) const;

    // Published properties and events. Changing rules or hot-spot settings shows at the next
    // repaint.
    TNotifyEvent OnVScroll; // after a vertical scroll-bar action
    TNotifyEvent OnHScroll;
    THotSpotClickEvent OnHotSpotClick;
    TDrawEvent& OnDraw() { return FPainter.OnDraw; }
    TKeyDrawEvent& OnDrawKey() { return FPainter.OnDrawKey; }

    TDrawRules& ColorRules() { return FPainter.ColorRules; }
    // Replaces the rules by copies of Rules' rules.
    void SetColorRules(const TDrawRules& Rules) { FPainter.ColorRules.Assign(Rules); }
    std::int32_t ColorLimMax() const { return FPainter.ColorLimMax(); }
    void SetColorLimMax(std::int32_t N) { FPainter.SetColorLimMax(N); }
    bool RedrawAlways() const { return FPainter.RedrawAlways; }
    void SetRedrawAlways(bool Value) { FPainter.RedrawAlways = Value; }
    THotSpot& HotSpot() { return FPainter.HotSpot; }
    void SetHotSpot(const THotSpot& Value) { FPainter.HotSpot.CopyFrom(Value); }
    bool CanLocateChars() const { return FPainter.CanLocateChars; }

    // Inside a paint event: draws the keys of the visible lines (or the caret's line). Outside
    // one: schedules the repaint of the view (or of the caret's line), which draws them.
    virtual void PaintKeys(bool CurrentLineOnly);

    // The painter's state after the last paint.
    const TKeyPainter& KeyPainter() const { return FPainter; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    friend class TMemoQueries;
    friend class TQtDrawSurface;

    void Change();
    void ScrollAction(Qt::Orientation Orientation);
    void ScrollMoved(Qt::Orientation Orientation);
    void Scrolled(Qt::Orientation Orientation);
    // Where the base class drew the caret in the current paint; -1 when it drew none.
    int DrawnCursorPosition() const;

    TKeyPainter FPainter;
    TMemoQueries FQueries{*this};
    TQtDrawSurface FSurface{*this, FQueries};
    TLayoutCache FShapes;
    bool FInPaint = false;
    bool FVScrollPending = false;
    bool FHScrollPending = false;
    QCursor FCursorBeforeHand;
};

} // namespace scrivlet
