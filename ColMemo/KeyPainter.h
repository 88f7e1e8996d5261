// The key painter of the colouring edit control: finds the keys of the examined lines, resolves
// overlaps by layer, merges them into runs and draws the runs over the control's own drawing.
// It also makes the change-tracking decision. Hot spots are found by HotSpots.h.
#pragma once

#include "ColMemo/DrawSurface.h"
#include "ColMemo/EditQueries.h"
#include "ColMemo/FindKeys.h"
#include "ColMemo/KeyRuns.h"
#include "ColMemo/TDrawRules.h"
#include "ColMemo/THotSpot.h"
#include "ColMemo/TKeyDescr.h"
#include "ColMemo/TKeyScanHost.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace scrivlet {

struct TKeyRect {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
};

// Lets the owner draw keyword keys itself. PKey is the key's text in the painter's
// Windows-1252 copy; KColor is the control's font colour.
using TKeyDrawEvent = std::function<void(TDrawSurface& Canvas, const std::string& PKey,
                                         const TKeyRect& Rect, TColor KColor)>;

class TKeyPainter : public TKeyScanHost {
public:
    TKeyPainter();
    TKeyPainter(const TKeyPainter&) = delete;
    TKeyPainter& operator=(const TKeyPainter&) = delete;

    TDrawRules ColorRules{this};
    THotSpot HotSpot;
    bool RedrawAlways = false;
    bool CanLocateChars = true;
    TKeyDrawEvent OnDrawKey;

    // Reused from paint to paint and only grown. After a paint KeyList holds its runs from
    // slot 0, ended by a vacant slot.
    TKeyDescrList KeyList;
    std::vector<TCharAttr> CharAttrs;
    // The examined text of the last paint, NUL at offset Limit; TextCopy[0] is the character
    // at TextCopyStart of the control's text.
    std::vector<char> TextCopy;
    std::int32_t TextCopyStart = 0;
    std::int32_t Limit = 0;

    std::int32_t SavedLineCount = 0;
    std::int32_t SavedTextEnd = 0;

    // Whether a paint has anything to find, whatever the control's state.
    bool HasWork() const { return CanLocateChars && (ColorRules.Count() > 0 || HotSpot.Active); }

    // Finds and draws the keys of the visible lines, or of the caret's line only.
    void PaintKeys(bool CurrentLineOnly, TEditQueries& Edit, TDrawSurface& Canvas);

    // The tab producer of the control's own key records; returns the slot for the next writer.
    std::int32_t FindTabs(std::int32_t Index, const TScanText& Text, TKeyDescrList& List,
                          TColor BackgroundColor);

    // Called after a text change while RedrawAlways is false: tells whether the repaint may
    // examine the caret's line only (exactly one character added within a line), and notes
    // the line count and text end for the next change.
    bool LineOnlyAfterChange(const TEditQueries& Edit);

private:
    void Collect(TEditQueries& Edit, std::int32_t S0, std::int32_t L0, TColor Background);
    void ResolveAndMerge();
    void Draw(TEditQueries& Edit, TDrawSurface& Canvas, TColor Background, double LineHeight);
    // A run that ends on the line it starts on: keywords may be drawn by OnDrawKey.
    void DrawOnOneLine(TEditQueries& Edit, TDrawSurface& Canvas, const TKeyDescr& R, TTextPoint P1,
                       TColor Background, double LineHeight);
    void DrawOverLines(TEditQueries& Edit, TDrawSurface& Canvas, const TKeyDescr& R, TTextPoint P1,
                       double Y2);
    // Characters First..Last of the text, cut at the NUL that ends the examined text.
    std::string_view TextOf(const TEditQueries& Edit, std::int32_t First, std::int32_t Last);
    void DrawPiece(TEditQueries& Edit, TDrawSurface& Canvas, TTextPoint At, std::int32_t First,
                   std::int32_t Last);

    std::string FScratch;
    std::int32_t FTextLength = 0;
};

} // namespace scrivlet
