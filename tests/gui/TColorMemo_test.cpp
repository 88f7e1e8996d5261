// The colouring edit control on screen: colours of a converted page, the repaint triggers, hot
// spots, and the painter's queries over wrapped rows and long documents.
#include "ColMemo/qt/QtColor.h"
#include "ColMemo/qt/TColorMemo.h"
#include "ColMemo/qt/TMemoQueries.h"
#include "app/convert/MakePage.h"
#include "app/layout/ResultPaneRules.h"
#include "app/panes/qt/PaneCodec.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <functional>

namespace scrivlet {
namespace {

// Pixels of a stretch of text sorted by look.
struct TLook {
    // Each pixel counts in one field at most, and blends that fit no class are left out, so the
    // sum can be less than the area.
    int Red = 0;
    int Navy = 0;
    int Blue = 0;
    int Black = 0;
    // Counts exact matches with the palette's highlight, unlike the other fields, which accept a
    // range of shades.
    int Highlight = 0;
};

// Shows one pane with the result pane's rules and turns document positions into rectangles of the
// screen image, where pixels are counted by colour. The usual path is to set the text, take
// Shown(), find the cells and count with Look. Cells asks the live pane for its layout, so an
// image only fits cells measured at the same scroll position and with the same text.
class ColorMemo : public ::testing::Test {
protected:
    void SetUp() override {
        Memo.resize(600, 400);
        // The font size is in pixels, so the pixel counts the tests ask for do not move with the
        // screen's resolution.
        QFont Font(QStringLiteral("DejaVu Sans"));
        Font.setPixelSize(13);
        Memo.setFont(Font);
        SetResultPaneRules(Memo.ColorRules());
        Memo.show();
        Settle();
    }

    // Handling one event can post others, such as a repaint after a layout, so the queue is
    // emptied three times.
    static void Settle() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // What the screen shows now, in the viewport's coordinates: painted incrementally by the
    // event loop, not rendered afresh.
    QImage Shown() {
        Settle();
        const QImage Window = Memo.screen()->grabWindow(Memo.winId()).toImage();
        // The grab covers the whole widget with its frame and scroll bars; cropping to the
        // viewport makes image coordinates equal to those of cursorRect.
        const QPoint At = Memo.viewport()->mapTo(&Memo, QPoint(0, 0));
        return Window.copy(QRect(At, Memo.viewport()->size()));
    }

    // The cells of the characters From..To (document positions) on one row.
    QRect Cells(int From, int To) {
        // Both positions must lie on the same row, as only the horizontal distance between the two
        // caret places is used.
        QTextCursor C(Memo.document());
        C.setPosition(From);
        const QRect A = Memo.cursorRect(C);
        C.setPosition(To);
        const QRect B = Memo.cursorRect(C);
        // The first column is left out because a caret would be drawn there. With carets at x 10
        // and 31 the result covers columns 11 to 30.
        return QRect(A.left() + 1, A.top(), B.left() - A.left() - 1, A.height());
    }
    QRect CellsOf(const QString& Text, int Occurrence = 0) {
        int At = -1;
        // Occurrence counts from 0. The search starts at -1 + 1 = 0 and goes on one character past
        // the last hit; it respects case, so the two spellings of the name are found separately.
        for (int i = 0; i <= Occurrence; ++i)
            At = Memo.toPlainText().indexOf(Text, At + 1);
        EXPECT_GE(At, 0) << Text.toStdString();
        return Cells(At, At + static_cast<int>(Text.size()));
    }

    TLook Look(const QImage& Image, const QRect& Rect) {
        TLook L;
        const QColor Highlight = Memo.palette().color(QPalette::Highlight);
        for (int y = Rect.top(); y <= Rect.bottom(); ++y) {
            for (int x = Rect.left(); x <= Rect.right(); ++x) {
                const QColor C = Image.pixelColor(x, y);
                const int R = C.red(), G = C.green(), B = C.blue();
                // The order matters: the highlight can itself be a blue and is taken out first,
                // and pure blue would also pass the navy test, so Blue comes before Navy. Navy (0,
                // 0, 128) fails the Blue limit of 200 and lands in Navy. Half-covered red on white
                // (255, 128, 128) fits no class.
                if (C == Highlight)
                    ++L.Highlight;
                else if (R > 150 && G < 110 && B < 110)
                    ++L.Red;
                else if (B > 200 && R < 110 && G < 110)
                    ++L.Blue;
                else if (B > 90 && B - R > 50 && B - G > 50 && R < 110)
                    ++L.Navy;
                else if (R < 90 && G < 90 && B < 90 && std::abs(R - B) < 25)
                    ++L.Black;
            }
        }
        return L;
    }

    // Delivered at once, past the event queue, so the pane's state can be read on return; the
    // repaint still needs Settle. For typed characters Text matters and Code may be 0.
    void Key(int Code, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = {},
             QEvent::Type Type = QEvent::KeyPress) {
        QKeyEvent E(Type, Code, Mods, Text);
        QApplication::sendEvent(&Memo, &E);
    }
    void Mouse(QEvent::Type Type, QPoint At, Qt::MouseButton Button = Qt::NoButton) {
        // A press reports its own button as held; a release or a move reports none, as Qt does for
        // a single button.
        const Qt::MouseButtons Held =
            Type == QEvent::MouseButtonPress ? Qt::MouseButtons(Button) : Qt::MouseButtons();
        QMouseEvent E(Type, QPointF(At), Memo.viewport()->mapToGlobal(QPointF(At)), Button, Held,
                      Qt::NoModifier);
        // Mouse events of a scroll area arrive at its viewport, so they are sent there and not to
        // Memo.
        QApplication::sendEvent(Memo.viewport(), &E);
    }

    QTextBlock TopBlock() { return Memo.cursorForPosition(QPoint(5, 5)).block(); }

    TColorMemo Memo;
};

// Runs real conversion output through the pane's codec, so the tests see markup as a user would.
// The last line puts the name into plain text next to a tag.
QString ConvertedPage() {
    return PaneFromBytes(WebPageFor("My Page\r\nSome plain words here.\r\n"
                                    "Made with care by Ozmer Tavik, see <i>notes</i>."));
}

TEST_F(ColorMemo, ConvertedPageShowsTagsRedAndTheNameNavy) {
    Memo.setPlainText(ConvertedPage());
    const QImage Image = Shown();

    // The stretch ends at the opening quote, just before the name, which has a colour of its own.
    const TLook Tag = Look(Image, CellsOf(QStringLiteral("<meta name=\"GENERATOR\" content=\"")));
    EXPECT_GT(Tag.Red, 20);
    EXPECT_EQ(Tag.Black + Tag.Navy, 0);

    // Both spellings are looked up, since the rule for the name has to match either case.
    for (const char* Name : {"Ozmer Tavik", "OZMER TAVIK"}) {
        SCOPED_TRACE(Name);
        const TLook N = Look(Image, CellsOf(QString::fromLatin1(Name)));
        EXPECT_GT(N.Navy, 20);
        EXPECT_EQ(N.Red + N.Black, 0);
    }
    // The tag after the name inside the GENERATOR line is red again.
    EXPECT_GT(Look(Image, CellsOf(QStringLiteral(" Scrivlet\">"))).Red, 10);

    const TLook Plain = Look(Image, CellsOf(QStringLiteral("Some plain words")));
    EXPECT_GT(Plain.Black, 20);
    EXPECT_EQ(Plain.Red + Plain.Navy, 0);
}

// The ink of a stretch of text: its pixel that stands out most from the pane.
QColor Ink(const QImage& Image, const QRect& Rect, const QColor& Base) {
    // Starting from the background, whose contrast with itself is the lowest possible, any drawn
    // pixel wins. Smoothed edges are mixtures with the background, so the fullest pixel of a
    // stroke remains. With nothing drawn the background itself comes back.
    QColor Best = Base;
    for (int y = Rect.top(); y <= Rect.bottom(); ++y)
        for (int x = Rect.left(); x <= Rect.right(); ++x)
            if (const QColor C = Image.pixelColor(x, y);
                ContrastRatio(C, Base) > ContrastRatio(Best, Base))
                Best = C;
    return Best;
}

QPalette PaneOf(const char* Base, const char* Text, const char* Highlight) {
    QPalette P = QApplication::palette();
    // Both groups are set, so the colours hold whether or not the window is active during the
    // test.
    for (const QPalette::ColorGroup G : {QPalette::Active, QPalette::Inactive}) {
        P.setColor(G, QPalette::Base, QColor(QLatin1String(Base)));
        P.setColor(G, QPalette::Text, QColor(QLatin1String(Text)));
        P.setColor(G, QPalette::Highlight, QColor(QLatin1String(Highlight)));
        P.setColor(G, QPalette::HighlightedText, QColor(QLatin1String(Text)));
    }
    return P;
}

TEST_F(ColorMemo, RuleColoursReadOnLightAndDarkPanes) {
    struct TCase {
        const char* What;
        QPalette Palette;
        // Picks the check: the exact stored colour on a light pane, or contrast, hue and lightness
        // on a dark one.
        bool Dark;
    };
    const TCase Cases[] = {
        {"white pane", PaneOf("#ffffff", "#000000", "#308cc6"), false},
        {"Adwaita dark", PaneOf("#242424", "#ffffff", "#1c71d8"), true},
        {"Breeze dark", PaneOf("#1b1e20", "#fcfcfc", "#3daee9"), true},
        {"black pane", PaneOf("#000000", "#d0d0d0", "#5e81ac"), true},
    };
    Memo.setPlainText(ConvertedPage());
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.What);
        // The text stays in place while the palette changes, so the colours have to follow without
        // the text being set again.
        Memo.setPalette(Case.Palette);
        const QColor Base = Case.Palette.color(QPalette::Base);
        const QImage Image = Shown();
        for (const auto& [Text, Rule] :
             {std::pair{"<meta name=", clRed}, std::pair{"Ozmer Tavik", clNavy},
              std::pair{"OZMER TAVIK", clNavy}}) {
            SCOPED_TRACE(Text);
            const QColor Stored = ToQColor(Rule, Case.Palette);
            const QColor Drawn = Ink(Image, CellsOf(QString::fromLatin1(Text)), Base);
            if (!Case.Dark) {
                EXPECT_EQ(Drawn, Stored); // exactly as the layout sets it
                continue;
            }
            // The stored colours would fail here: by the WCAG formula pure red on #242424 reaches
            // about 3.9 and navy about 1.
            EXPECT_GE(ContrastRatio(Drawn, Base), 4.5) << Drawn.name().toStdString();
            // Lightening may shift the hue by 8 degrees at most, so red still reads as red and
            // navy as blue.
            EXPECT_NEAR(Drawn.hslHue(), Stored.hslHue(), 8) << Drawn.name().toStdString();
            EXPECT_GE(Drawn.lightness(), Stored.lightness()); // never darker
        }
        // The rules keep their colours; only the drawing changes.
        EXPECT_EQ(Memo.ColorRules().Rule(0).DefKeyColor, clRed);
        EXPECT_EQ(Memo.ColorRules().Rule(1).DefKeyColor, clNavy);

        // A found text is selected: the palette's highlight shows through the key colours.
        const int At = static_cast<int>(Memo.toPlainText().indexOf(QStringLiteral("<title>")));
        // Selections are set in positions that count a line break as two, while indexOf counts it
        // as one, hence the conversion. The tag holds no break, so its length of 7 is the same in
        // both.
        Memo.SetSelStart(Memo.CrLfFromDoc(At));
        Memo.SetSelLength(7);
        EXPECT_GT(Look(Shown(), Cells(At, At + 7)).Highlight, 20);
        // Moves the caret away from the tag before the next palette is tried.
        Memo.SetSelStart(0);
    }
}

TEST_F(ColorMemo, SelectedPartOfATagShowsTheSelectionColours) {
    Memo.setPlainText(ConvertedPage());
    const int Tag = static_cast<int>(Memo.toPlainText().indexOf(QStringLiteral("<title>")));
    QTextCursor C = Memo.textCursor();
    // Selects three characters inside the tag, so "<" before them and "le>" after them must still
    // be red in the same image.
    C.setPosition(Tag + 1);
    C.setPosition(Tag + 4, QTextCursor::KeepAnchor); // "tit"
    Memo.setTextCursor(C);
    const QImage Image = Shown();

    const TLook Selected = Look(Image, Cells(Tag + 1, Tag + 4));
    EXPECT_GT(Selected.Highlight, 20);
    // The selection wins over the key colour: no red may be left inside it.
    EXPECT_EQ(Selected.Red, 0);
    EXPECT_GT(Look(Image, Cells(Tag + 4, Tag + 7)).Red, 10);
    EXPECT_GT(Look(Image, Cells(Tag, Tag + 1)).Red, 3);
}

TEST_F(ColorMemo, TypingATagColoursIt) {
    Memo.setPlainText(QStringLiteral("plain line\nsecond line"));
    Memo.moveCursor(QTextCursor::End);
    // Paints the plain text first, so the red seen later comes from the repaints that typing
    // causes.
    Shown();
    // The tag is complete only with the last key, so the "<" and "i" already on screen have to be
    // drawn again.
    for (const char* Ch : {"<", "i", ">"})
        Key(0, Qt::NoModifier, QString::fromLatin1(Ch));
    EXPECT_EQ(Memo.toPlainText(), QStringLiteral("plain line\nsecond line<i>"));
    const TLook Typed = Look(Shown(), CellsOf(QStringLiteral("<i>")));
    EXPECT_GT(Typed.Red, 10);
    // A leftover black pixel would mean that a character typed earlier kept its old drawing.
    EXPECT_EQ(Typed.Black, 0);
}

TEST_F(ColorMemo, CaretShowsOverAColouredTag) {
    Memo.setPlainText(QStringLiteral("<paragraph>"));
    // The caret is drawn only in a focused pane, which is why focus is asserted before the pixels
    // are judged.
    Memo.activateWindow();
    Memo.setFocus();
    Memo.SetSelStart(5);
    const QImage Image = Shown();
    const QRect Caret = Memo.cursorRect();
    ASSERT_TRUE(Memo.hasFocus());
    EXPECT_GT(Look(Image, Cells(0, 5)).Red, 10);
    // Looks at the caret's single column, shortened by two pixels at each end; each of the
    // remaining pixels must be black although the tag around it is red.
    EXPECT_GE(Look(Image, QRect(Caret.left(), Caret.top() + 2, 1, Caret.height() - 4)).Black,
              Caret.height() - 4);
}

// Counts the viewport's paints and notes whether one covered the whole view.
class TPaintWatch : public QObject {
public:
    explicit TPaintWatch(QWidget* Viewport) : FViewport(Viewport) {
        // The filter sees the viewport's events before the viewport does. Qt drops it when the
        // watch is destroyed, so a watch counts only during its own scope.
        Viewport->installEventFilter(this);
    }
    int Paints = 0;
    bool Whole = false;

protected:
    bool eventFilter(QObject*, QEvent* E) override {
        if (E->type() == QEvent::Paint) {
            ++Paints;
            // Once set, the flag stays set, so small repaints that follow a full one do not hide
            // it.
            Whole = Whole || static_cast<QPaintEvent*>(E)->rect() == FViewport->rect();
        }
        // Returning false lets the paint go on to the viewport.
        return false;
    }

private:
    QWidget* FViewport;
};

TEST_F(ColorMemo, ShiftReleaseRepaintsAndNavigationCollapsesTheSelection) {
    Memo.setPlainText(QStringLiteral("abc <title> def"));
    // Position 6 is the "i" of the tag, so two steps right with Shift select "it", positions 6 to
    // 8.
    Memo.SetSelStart(6);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Memo.SelLength(), 2);
    Shown();

    // Installed after the pane has settled, so that the paints of the selection itself are not
    // counted.
    TPaintWatch Watch(Memo.viewport());
    // The release changes neither text nor selection, so the full repaint can only come from the
    // key itself.
    Key(Qt::Key_Shift, Qt::ShiftModifier, {}, QEvent::KeyRelease);
    Settle();
    EXPECT_TRUE(Watch.Whole);
    const QImage Image = Shown();
    EXPECT_GT(Look(Image, Cells(6, 8)).Highlight, 10);
    EXPECT_EQ(Look(Image, Cells(6, 8)).Red, 0);
    EXPECT_GT(Look(Image, Cells(8, 11)).Red, 5);

    // Left without Shift: first to the end of the selection, then one character left.
    Key(Qt::Key_Left);
    EXPECT_EQ(Memo.SelLength(), 0);
    // The selection ends at 8, and one step left gives 7; collapsing to its start would have given
    // 6.
    EXPECT_EQ(Memo.SelStart(), 7);
    EXPECT_EQ(Look(Shown(), Cells(4, 11)).Highlight, 0);
}

TEST_F(ColorMemo, WholeViewRepaintsFollowTheTriggers) {
    struct TStep {
        const char* Name;
        std::function<void()> Act;
        bool Whole;
    };
    const QPoint Inside = Cells(2, 3).center();
    // The steps share one pane and run in order, each on the state the one before left: the line
    // break splits the line and Backspace joins it again.
    const std::vector<TStep> Steps = {
        {"typing one character within a line", [&] { Key(Qt::Key_X, {}, QStringLiteral("x")); },
         false},
        {"a line break", [&] { Key(Qt::Key_Return, {}, QStringLiteral("\r")); }, true},
        {"deleting a character", [&] { Key(Qt::Key_Backspace); }, true},
        {"a left press", [&] { Mouse(QEvent::MouseButtonPress, Inside, Qt::LeftButton); }, true},
        {"its release", [&] { Mouse(QEvent::MouseButtonRelease, Inside, Qt::LeftButton); }, true},
        {"a press with Ctrl held",
         [&] {
             // Built by hand because Mouse always sends its events without modifiers.
             QMouseEvent E(QEvent::MouseButtonPress, QPointF(Inside),
                           Memo.viewport()->mapToGlobal(QPointF(Inside)), Qt::LeftButton,
                           Qt::LeftButton, Qt::ControlModifier);
             QApplication::sendEvent(Memo.viewport(), &E);
         },
         false},
        {"its release", [&] { Mouse(QEvent::MouseButtonRelease, Inside, Qt::LeftButton); }, true},
    };
    Memo.setPlainText(QStringLiteral("abc <b>def</b> ghi\nsecond line"));
    Memo.SetSelStart(9);
    Shown();
    for (const TStep& Step : Steps) {
        SCOPED_TRACE(Step.Name);
        // A new watch for each step, since Whole is never reset.
        TPaintWatch Watch(Memo.viewport());
        Step.Act();
        // Updates are posted and merged, so the flag is only meaningful once the events have run.
        Settle();
        EXPECT_EQ(Watch.Whole, Step.Whole);
    }
}

TEST_F(ColorMemo, ScrollBarActionsRaiseOnVScrollAndShowColouredLines) {
    QString Text;
    for (int i = 0; i < 300; ++i)
        Text += QStringLiteral("line %1 with <b>bold</b> text\n").arg(i);
    Memo.setPlainText(Text);
    int Raised = 0;
    // The callback has to pass the pane itself as the sender, and one action has to raise it once.
    Memo.OnVScroll = [&](TColorMemo& Sender) {
        EXPECT_EQ(&Sender, &Memo);
        ++Raised;
    };
    Shown();
    // triggerAction moves the bar as a user's click or key does, unlike setValue further down.
    Memo.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    Memo.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(Raised, 2);
    Memo.verticalScrollBar()->setValue(10); // not a scroll-bar action
    EXPECT_EQ(Raised, 2);

    Memo.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    const int First = TopBlock().blockNumber();
    const QImage Image = Shown();
    const int Tag = Memo.document()->findBlockByNumber(First + 1).position() +
                    static_cast<int>(QStringLiteral("line %1 with ").arg(First + 1).size());
    EXPECT_GT(Look(Image, Cells(Tag, Tag + 3)).Red, 5);
}

TEST_F(ColorMemo, HotSpotPointerAndClick) {
    Memo.HotSpot().Active = true;
    // The characters 1E and 1F enclose the hot spot. The literal is split because "d" is a
    // hexadecimal digit and would be read as part of the escape. The markers are at 4 and 9, and
    // "docs" takes 5 to 8.
    Memo.setPlainText(QStringLiteral("see \x1E"
                                     "docs\x1F now"));
    const QImage Image = Shown();
    const QRect SpotCells = Cells(5, 9);
    const TLook Spot = Look(Image, SpotCells);
    EXPECT_GT(Spot.Blue, 10);
    EXPECT_EQ(Spot.Black, 0);
    EXPECT_EQ(Look(Image, Cells(0, 4)).Blue, 0);
    // Underlined: some row of the cells is blue nearly all across.
    int Widest = 0;
    // Measured one pixel row at a time, since strokes alone never fill a row: with cells 30 pixels
    // wide, one row needs more than 24 blue ones.
    for (int y = SpotCells.top(); y <= SpotCells.bottom(); ++y)
        Widest =
            std::max(Widest, Look(Image, QRect(SpotCells.left(), y, SpotCells.width(), 1)).Blue);
    EXPECT_GT(Widest, SpotCells.width() * 8 / 10);
    // The markers vanish into the background.
    const QColor Base = Memo.palette().color(QPalette::Base);
    for (const int Marker : {4, 9}) {
        const QRect R = Cells(Marker, Marker + 1);
        for (int x = R.left(); x <= R.right(); ++x)
            EXPECT_EQ(Image.pixelColor(x, R.center().y()), Base) << Marker;
    }

    QStringList Clicks;
    // Receives the text between the markers without the markers.
    Memo.OnHotSpotClick = [&](TColorMemo&, const QString& Src) { Clicks << Src; };
    const QPoint OverDocs = Cells(6, 7).center();
    const QPoint OverSee = Cells(1, 2).center();
    // The pointer's shape follows mouse moves, so each check of it comes after a move.
    Mouse(QEvent::MouseMove, OverDocs);
    EXPECT_EQ(Memo.viewport()->cursor().shape(), Qt::PointingHandCursor);
    // A right click on the spot counts as well and must be reported exactly once.
    Mouse(QEvent::MouseButtonPress, OverDocs, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, OverDocs, Qt::RightButton);
    EXPECT_EQ(Clicks, QStringList{QStringLiteral("docs")});

    Mouse(QEvent::MouseMove, OverSee);
    EXPECT_EQ(Memo.viewport()->cursor().shape(), Qt::IBeamCursor);
    // A click on plain text outside the markers must add nothing to the list.
    Mouse(QEvent::MouseButtonPress, OverSee, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, OverSee, Qt::LeftButton);
    EXPECT_EQ(Clicks.size(), 1);

    Memo.HotSpot().Active = false;
    Mouse(QEvent::MouseMove, OverDocs);
    EXPECT_EQ(Memo.viewport()->cursor().shape(), Qt::IBeamCursor);
    EXPECT_EQ(Look(Shown(), Cells(5, 9)).Blue, 0);
}

TEST_F(ColorMemo, QueriesCountWrappedRowsAndCrLfPositions) {
    // Thousands of lines with a few long ones that wrap, the view in the middle.
    QString Text;
    for (int i = 0; i < 4000; ++i) {
        Text += QStringLiteral("line %1 <b>x</b>").arg(i);
        if (i % 500 == 250)
            Text += QStringLiteral(" long").repeated(60);
        Text += QLatin1Char('\n');
    }
    Memo.setPlainText(Text);
    QTextCursor C(Memo.document()->findBlockByNumber(2250));
    Memo.setTextCursor(C);
    Memo.centerCursor();
    Shown();

    // Refresh comes after the text and the scroll position are set and before the first query; it
    // is repeated below when the text changes.
    TMemoQueries Q(Memo);
    Q.Refresh();
    // Lines here are rows on screen, so each wrapped line above the view adds more than one.
    const std::int32_t First = Q.FirstVisibleLine();
    int Wrapped = 0;
    double LastY = -1;
    for (std::int32_t L = First; L < First + 20; ++L) {
        SCOPED_TRACE(L);
        // The row's start is a position that counts a line break as two. It must lead back to the
        // same row and survive conversion to a document position and back.
        const std::int32_t Start = Q.LineIndex(L);
        ASSERT_GE(Start, 0);
        EXPECT_EQ(Q.LineFromChar(Start), L);
        const int Doc = Memo.DocFromCrLf(Start);
        EXPECT_EQ(Memo.CrLfFromDoc(Doc), Start);
        const QTextBlock Block = Memo.document()->findBlock(Doc);
        // The layout counts from the start of its own block, so the block's position is
        // subtracted.
        const QTextLine Row = Block.layout()->lineForTextPosition(Doc - Block.position());
        // Counts rows that continue a line, to prove at the end that wrapped text was really met.
        Wrapped += Row.lineNumber() > 0;
        EXPECT_EQ(Q.LineLength(Start), Row.textLength());

        const TTextPoint P = Q.PosFromChar(Start);
        QTextCursor At(Memo.document());
        At.setPosition(Doc);
        EXPECT_NEAR(P.Y, Memo.cursorRect(At).top(), 1.0);
        EXPECT_GT(P.Y, LastY);
        LastY = P.Y;

        // Filled with question marks, so a byte that CopyText leaves unwritten shows in the
        // comparison.
        std::string Bytes(static_cast<std::size_t>(Row.textLength()), '?');
        Q.CopyText(Start, Row.textLength(), Bytes.data());
        EXPECT_EQ(QString::fromLatin1(Bytes.data(), static_cast<qsizetype>(Bytes.size())),
                  Block.text().mid(Row.textStart(), Row.textLength()));

        // One pixel right and two down from the corner is inside the row's first character, not on
        // its border.
        const TCharAtPoint Hit = Q.CharFromPos(P.X + 1, P.Y + 2);
        EXPECT_EQ(Hit.Pos, Start);
        EXPECT_EQ(Hit.Line, L);
    }
    EXPECT_GT(Wrapped, 2);
    // The string counts each break as one character and the queries as two, so one is added for
    // each of the blockCount - 1 breaks.
    EXPECT_EQ(Q.TextLength(), Text.size() + Memo.document()->blockCount() - 1);
    // The text ends with a break, so the last block is empty; the count is the number of rows
    // before it.
    EXPECT_EQ(Q.LineCount(), Memo.document()->lastBlock().firstLineNumber());

    // A line break is two positions, and characters beyond the code page one byte each.
    Memo.setPlainText(QString::fromUtf8("a\xE2\x82\xAC\nb\xCE\xA9"));
    Q.Refresh();
    // Positions are a 0, euro sign 1, the break 2 and 3, b 4, omega 5. The euro sign is 80 in
    // Windows-1252; omega has no place there and becomes 1A.
    char Copy[6];
    Q.CopyText(0, 6, Copy);
    EXPECT_EQ(std::string(Copy, 6), std::string("a\x80\r\nb\x1A"));
    // Characters gives back the real characters, not code page bytes, and drops the break at 2 and
    // 3.
    EXPECT_EQ(Q.Characters(1, 4), QString::fromUtf8("\xE2\x82\xAC"
                                                    "b"));
}

TEST_F(ColorMemo, PaintCopiesOnlyTheExaminedText) {
    QString Text;
    for (int i = 0; i < 100000; ++i)
        Text += QStringLiteral("<p>row %1 of text</p>\n").arg(i);
    Memo.setPlainText(Text);
    Memo.verticalScrollBar()->setValue(Memo.verticalScrollBar()->maximum() / 2);
    const QImage Image = Shown();
    const TKeyPainter& P = Memo.KeyPainter();
    const int First = TopBlock().blockNumber();
    EXPECT_GT(First, 40000);
    // The copy begins at the first line in view, not at the start of the document.
    EXPECT_EQ(P.TextCopyStart, Memo.CrLfFromDoc(TopBlock().position()));
    // The whole text has about 2.6 million positions, so a copy that grew with the document would
    // far exceed these limits.
    EXPECT_LT(P.Limit - P.TextCopyStart, 2000);
    EXPECT_LT(P.TextCopy.size(), 4096u);
    // The second line in view is used, as the top one may be cut off.
    const int Row = TopBlock().next().position();
    EXPECT_GT(Look(Image, Cells(Row, Row + 3)).Red, 5);
}

} // namespace
} // namespace scrivlet
