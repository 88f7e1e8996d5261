// The key painter: examined range, producers, resolution by layer, runs and their drawing.
#include "ColMemo/KeyPainter.h"

#include "ColMemo/HotSpots.h"
#include "text/ByteSearch.h"

#include <algorithm>
#include <cassert>

namespace scrivlet {

namespace {

constexpr std::int32_t InitialTextCopySize = 2048;

} // namespace

TKeyPainter::TKeyPainter() : TextCopy(InitialTextCopySize, '\0') {
    KeyList.Reserve(100);
}

// Both early returns come before HideCaret, so each hidden caret is matched by the ShowCaret at
// the end. The steps depend on each other: the line queries settle From and Limit, the copy covers
// that stretch, Collect records keys from it, ResolveAndMerge reworks the list and Draw paints
// what remains.
void TKeyPainter::PaintKeys(bool CurrentLineOnly, TEditQueries& Edit, TDrawSurface& Canvas) {
    if (!HasWork() || !Edit.CanPaint())
        return;
    const std::int32_t S0 = Edit.SelStart();
    const std::int32_t L0 = Edit.SelLength();
    Canvas.HideCaret();

    const TColor Background = Edit.BackgroundColor();
    Canvas.TakeControlFont();
    Canvas.SetFontColor(Background);
    Canvas.SetBrushColor(Background);
    const double LineHeight = Edit.LineHeight();

    // Rules are prepared before rule 0 is asked for its KeyMaxHeight, the one height that sets the
    // look-back for the whole paint.
    ColorRules.PrepareRules();
    const bool HasRule = ColorRules.Count() > 0;
    const std::int32_t MaxHeight = HasRule ? ColorRules.Rule(0).KeyMaxHeight : 1;
    // This has to come before LineFromChar, LineIndex and the other line queries below, as the
    // control may get ready for them here.
    Edit.PrepareLookBack(std::max(0, MaxHeight - 1));
    FTextLength = Edit.TextLength();

    std::int32_t FirstLine = 0;
    std::int32_t LineCount = 0;
    if (CurrentLineOnly) {
        FirstLine = Edit.LineFromChar(S0);
        LineCount = 1;
    } else {
        FirstLine = Edit.FirstVisibleLine();
        LineCount = Edit.LineCount() - FirstLine;
    }
    std::int32_t StartLine = 0;
    if (FirstLine > 0)
        StartLine = std::max(0, HasRule ? FirstLine - (MaxHeight - 1) : FirstLine);
    const std::int32_t From = std::max(0, Edit.LineIndex(StartLine));

    // The examined text ends before the first line that is not wholly inside the client area.
    std::int32_t Pos = From;
    bool AllFit = true;
    const double Bottom = Edit.ClientBottom();
    // Pos stops at the start of the first line that fails. With LineHeight 16 and Bottom 100, a
    // line at 80 passes (96) and one at 96 fails (112); touching the bottom exactly also fails. A
    // missing line counts as Y -1, so it ends the loop like a line above the client area.
    for (std::int32_t L = FirstLine; L < FirstLine + LineCount; ++L) {
        Pos = Edit.LineIndex(L);
        const double Y = Pos < 0 ? -1 : Edit.CharTop(Pos);
        if (Y < 0 || Y + LineHeight >= Bottom) {
            AllFit = false;
            break;
        }
    }
    // When nothing failed, Pos is still the start of the last line, whose text would otherwise be
    // left out.
    if (AllFit)
        Pos += Edit.LineLength(Pos);
    // Pos can be -1 or lie before From; the clamp keeps Count from going negative.
    Limit = std::max(Pos, From);

    // Only the examined text is copied, so a paint costs the same on any length of text.
    const std::int32_t Count = Limit - From;
    // Leaves room for the NUL at index Count and some slack, so slowly growing text does not
    // reallocate at each paint. A Count of 2046 in 2048 bytes grows the buffer to 3070.
    if (Count >= static_cast<std::int32_t>(TextCopy.size()) - 2)
        TextCopy.assign(static_cast<std::size_t>(Count) + 1024, '\0');
    Edit.CopyText(From, Count, TextCopy.data());
    TextCopy[static_cast<std::size_t>(Count)] = '\0';
    TextCopyStart = From;

    Collect(Edit, S0, L0, Background);
    ResolveAndMerge();
    Draw(Edit, Canvas, Background, LineHeight);
    Canvas.ShowCaret();
}

// Each producer writes from slot Index on and returns the next free slot, so an unfinished key
// left vacant by one is overwritten by the next. KeyLow and KeyHigh start at -1, meaning no key
// yet, and widen with each record.
void TKeyPainter::Collect(TEditQueries& Edit, std::int32_t S0, std::int32_t L0, TColor Background) {
    KeyList.VacateAll();
    KeyLow = -1;
    KeyHigh = -1;
    const TScanText Scan{TextCopy.data(), TextCopyStart, TextCopy.data(), Limit};

    std::int32_t Index = FindHotSpots(HotSpot, 0, Scan, KeyList, *this);
    if (Edit.WantTabs())
        Index = FindTabs(Index, Scan, KeyList, Background);
    // KeyEnd is inclusive, so this covers the caret line from its start through the character at
    // S0, in the control's own font colour.
    if (RedrawAlways) {
        TKeyDescr& Key = KeyList.TakeSlot(Index);
        Key.KeyStart = Edit.LineIndex(Edit.LineFromChar(S0));
        Key.KeyEnd = S0;
        Key.KeyColor = Edit.FontColor();
        Key.KeyZOrder = 0;
        Key.IsKeyword = 0;
        WidenRange(Key);
        ++Index;
    }
    for (std::int32_t i = 0; i < ColorRules.Count(); ++i) {
        TColorRule& Rule = ColorRules.Rule(i);
        if (Rule.Enabled)
            Index = FindKeys(Rule, Index, Scan, KeyList);
    }
    // The selection is never drawn; it only has to win over the keys it covers. Keeping it to
    // the span of the other keys spares a far-reaching selection a cell per selected character.
    if (L0 > 0 && KeyLow >= 0) {
        // With keys spanning 100 to 140 and a selection of 1000 characters from 120, the record
        // becomes 120 to 140. A selection that misses the span gets no record.
        const std::int32_t Start = std::max(S0, KeyLow);
        const std::int32_t End = std::min(S0 + L0 - 1, KeyHigh);
        if (Start <= End) {
            TKeyDescr& Key = KeyList.TakeSlot(Index);
            Key.KeyStart = Start;
            Key.KeyEnd = End;
            Key.KeyColor = clRed;
            Key.KeyZOrder = zoSelection;
            Key.IsKeyword = 0;
            WidenRange(Key);
            ++Index;
        }
    }
}

void TKeyPainter::ResolveAndMerge() {
    ResolveRuns(KeyList, KeyLow, KeyHigh, CharAttrs);
    assert(RunsAreWellFormed(KeyList));
}

// The result views TextCopy or FScratch, so it holds only until the next call or copy. With Limit
// 1200, a run 1190 to 1210 is cut to 1199 and yields ten characters.
std::string_view TKeyPainter::TextOf(const TEditQueries& Edit, std::int32_t First,
                                     std::int32_t Last) {
    // Every drawn text ends at the NUL of the copy; a run wholly past it is drawn in full.
    if (First <= Limit)
        Last = std::min(Last, Limit - 1);
    Last = std::min(Last, FTextLength - 1);
    if (Last < First)
        return {};
    const std::int32_t Len = Last - First + 1;
    // A run that starts before the copy or lies past Limit is fetched from the control instead.
    if (First >= TextCopyStart && Last < Limit)
        return {TextCopy.data() + (First - TextCopyStart), static_cast<std::size_t>(Len)};
    FScratch.resize(static_cast<std::size_t>(Len));
    Edit.CopyText(First, Len, FScratch.data());
    return FScratch;
}

// An empty line arrives with Last one below First, and TextOf then returns nothing to draw.
void TKeyPainter::DrawPiece(TEditQueries& Edit, TDrawSurface& Canvas, TTextPoint At,
                            std::int32_t First, std::int32_t Last) {
    const std::string_view Text = TextOf(Edit, First, Last);
    if (!Text.empty())
        Canvas.DrawText(At, First, Text.data(), static_cast<std::int32_t>(Text.size()));
}

void TKeyPainter::Draw(TEditQueries& Edit, TDrawSurface& Canvas, TColor Background,
                       double LineHeight) {
    for (std::int32_t i = 0; i < KeyList.Count(); ++i) {
        const TKeyDescr R = KeyList[i];
        if (R.KeyStart == VacantKey)
            break;
        if (R.KeyStart < 0)
            continue;
        Canvas.SetFontColor(R.KeyColor);
        // The selection and tabs show as the edit control drew them.
        if (R.KeyEnd >= VacantKey || R.KeyZOrder >= zoSelection)
            continue;
        // Tops are compared to tell whether the run spans lines. A KeyEnd past the text reports -1
        // and so normally counts as one line, where TextOf trims it.
        const TTextPoint P1 = Edit.PosFromChar(R.KeyStart);
        const double Y2 = Edit.CharTop(R.KeyEnd);
        if (Y2 <= P1.Y)
            DrawOnOneLine(Edit, Canvas, R, P1, Background, LineHeight);
        else
            DrawOverLines(Edit, Canvas, R, P1, Y2);
    }
}

void TKeyPainter::DrawOnOneLine(TEditQueries& Edit, TDrawSurface& Canvas, const TKeyDescr& R,
                                TTextPoint P1, TColor Background, double LineHeight) {
    std::string_view Text = TextOf(Edit, R.KeyStart, R.KeyEnd);
    if (R.IsKeyword == 1 && OnDrawKey) {
        // The handler replaces the normal drawing and gets its own string, independent of the
        // buffers Text points into.
        const std::string Key(Text);
        const double Width =
            Canvas.TextWidth(R.KeyStart, Key.data(), static_cast<std::int32_t>(Key.size()));
        OnDrawKey(Canvas, Key, TKeyRect{P1.X, P1.Y, P1.X + Width, P1.Y + LineHeight},
                  Edit.FontColor());
        return;
    }
    const auto DrawText = [&] {
        if (!Text.empty())
            Canvas.DrawText(P1, R.KeyStart, Text.data(), static_cast<std::int32_t>(Text.size()));
    };
    // Draw has already set the font to this colour, so the same brush turns the marker into a
    // solid block. The brush is restored because Draw sets only the font colour per run.
    if (R.KeyZOrder == zoHotSpotMarker) {
        Canvas.SetBrushColor(R.KeyColor);
        DrawText();
        Canvas.SetBrushColor(Background);
    } else if (R.KeyZOrder == zoHotSpotText) {
        const bool Was = Canvas.Underline();
        if (HotSpot.Underlined)
            Canvas.SetUnderline(true);
        DrawText();
        if (HotSpot.Underlined)
            Canvas.SetUnderline(Was);
    } else {
        // The lambda captures Text by reference, so it draws the shortened text; a run that is
        // just a line break draws nothing.
        if (Text.size() > 1 && Text.substr(Text.size() - 2) == "\r\n")
            Text.remove_suffix(2);
        DrawText();
    }
}

// The rest of the run's first line, the whole lines between, and the start of its last line,
// each at its own line's position.
void TKeyPainter::DrawOverLines(TEditQueries& Edit, TDrawSurface& Canvas, const TKeyDescr& R,
                                TTextPoint P1, double Y2) {
    // With lines at 100, 112 and 124, the first two ten characters long, a run 105 to 131 is drawn
    // as 105 to 109, 112 to 121 and 124 to 131. Line breaks are left out.
    std::int32_t Ln = Edit.LineFromChar(R.KeyStart);
    std::int32_t S = Edit.LineIndex(Ln);
    DrawPiece(Edit, Canvas, P1, R.KeyStart, S + Edit.LineLength(S) - 1);
    for (;;) {
        ++Ln;
        S = Edit.LineIndex(Ln);
        if (S < 0 || S >= FTextLength)
            break;
        const TTextPoint P = Edit.PosFromChar(S);
        // The line level with KeyEnd is the last one; it is drawn after the loop, up to KeyEnd
        // rather than to its own end.
        if (P.Y >= Y2)
            break;
        // Lines above the client area are drawn where they are (the surface clips them)
        // rather than ending the walk, so the run's visible lines keep their colour.
        DrawPiece(Edit, Canvas, P, S, S + Edit.LineLength(S) - 1);
    }
    if (S >= 0 && S < FTextLength)
        DrawPiece(Edit, Canvas, Edit.PosFromChar(S), S, R.KeyEnd);
}

// Each tab gets a one-character record, adjacent tabs included.
std::int32_t TKeyPainter::FindTabs(std::int32_t Index, const TScanText& Text, TKeyDescrList& List,
                                   TColor BackgroundColor) {
    const char* End = Text.Text + (Text.Limit - Text.TextOffset);
    for (const char* P = bytes::FindChar(Text.FromPos, End, '\t'); P;
         P = bytes::FindChar(P + 1, End, '\t')) {
        const std::int32_t At = Text.OffsetOf(P);
        const TKeyDescr Tab{At, At, BackgroundColor, zoTab, 0};
        List.TakeSlot(Index) = Tab;
        WidenRange(Tab);
        ++Index;
    }
    return Index;
}

// True when the line count is unchanged and the text's end moved by exactly one, as after typing a
// character: 340 to 341 passes, 340 to 345 or a new line does not. Each call replaces the saved
// values, so it must run once per change.
bool TKeyPainter::LineOnlyAfterChange(const TEditQueries& Edit) {
    const std::int32_t N = Edit.LineCount();
    std::int32_t TextEnd = 0;
    if (N > 0) {
        const std::int32_t LastStart = Edit.LineIndex(N - 1);
        TextEnd = LastStart + Edit.LineLength(LastStart);
    }
    const bool LineOnly = N == SavedLineCount && TextEnd == SavedTextEnd + 1;
    SavedLineCount = N;
    SavedTextEnd = TextEnd;
    return LineOnly;
}

} // namespace scrivlet
