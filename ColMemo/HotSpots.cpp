// Hot spots: the marked stretches the painter colours, and what the pointer over one means.
#include "ColMemo/HotSpots.h"

#include "text/ByteSearch.h"

#include <algorithm>

namespace scrivlet {

namespace {

struct TLineProbe {
    std::int32_t LineStart = 0; // position of the line's first character
    std::int32_t Column = 0;    // the pointer's character, counted from the line's start
    std::string Line;
    std::size_t EndAt = std::string::npos; // first end marker at or after Column
};

bool ProbeLine(const THotSpot& HotSpot, const TEditQueries& Edit, double X, double Y,
               TLineProbe& Probe) {
    const TCharAtPoint At = Edit.CharFromPos(X, Y);
    Probe.LineStart = Edit.LineIndex(At.Line);
    if (Probe.LineStart < 0)
        return false;
    const std::int32_t Len = Edit.LineLength(Probe.LineStart);
    Probe.Line.resize(static_cast<std::size_t>(std::max(0, Len)));
    Edit.CopyText(Probe.LineStart, Len, Probe.Line.data());
    Probe.Column = std::max(0, At.Pos - Probe.LineStart);
    if (Probe.Column >= Len)
        return false;
    const std::size_t Col = static_cast<std::size_t>(Probe.Column);
    Probe.EndAt = Probe.Line.find(HotSpot.EndChar, Col);
    if (Probe.EndAt == std::string::npos)
        return false;
    const std::size_t BeginAt = Probe.Line.find(HotSpot.BeginChar, Col);
    return BeginAt == std::string::npos || BeginAt > Probe.EndAt ||
           HotSpot.BeginChar == HotSpot.EndChar;
}

} // namespace

std::int32_t FindHotSpots(const THotSpot& HotSpot, std::int32_t Index, const TScanText& Text,
                          TKeyDescrList& List, TKeyScanHost& Host) {
    if (!HotSpot.Active || HotSpot.BeginChar == '\0')
        return Index;
    const char* End = Text.Text + (Text.Limit - Text.TextOffset);
    const char* P = Text.FromPos;
    std::int32_t i = Index;
    for (;;) {
        P = bytes::FindChar(P, End, HotSpot.BeginChar);
        if (!P)
            break;
        const std::int32_t Begin = Text.OffsetOf(P);
        TKeyDescr Marker{Begin, Begin, HotSpot.MarkerColor, zoHotSpotMarker, 0};
        List.TakeSlot(i) = Marker;
        Host.WidenRange(Marker);

        const char* Q = bytes::FindChar(P + 1, End, HotSpot.EndChar);
        if (!Q) {
            // The slot stays for the next producer; the range stays widened.
            List[i].KeyStart = VacantKey;
            break;
        }
        ++i;
        const TKeyDescr Inner{Begin + 1, Text.OffsetOf(Q) - 1, HotSpot.Color, zoHotSpotText, 0};
        List.TakeSlot(i) = Inner;
        Host.WidenRange(Inner);

        ++i;
        const TKeyDescr Closing{Inner.KeyEnd + 1, Inner.KeyEnd + 1, HotSpot.MarkerColor,
                                zoHotSpotMarker, 0};
        List.TakeSlot(i) = Closing;
        Host.WidenRange(Closing);

        P = Q + 1;
        ++i;
        if (Text.OffsetOf(P) > Text.Limit)
            break;
    }
    return i;
}

bool OverHotSpot(const THotSpot& HotSpot, const TEditQueries& Edit, double X, double Y) {
    TLineProbe Probe;
    return ProbeLine(HotSpot, Edit, X, Y, Probe);
}

std::optional<THotSpotText> HotSpotClickText(const THotSpot& HotSpot, const TEditQueries& Edit,
                                             double X, double Y) {
    TLineProbe Probe;
    if (!ProbeLine(HotSpot, Edit, X, Y, Probe))
        return std::nullopt;
    // From after the last begin marker before the pointer up to the end marker after it.
    const std::size_t Col = static_cast<std::size_t>(Probe.Column);
    const std::size_t Left =
        Col == 0 ? 0 : Probe.Line.rfind(HotSpot.BeginChar, Col - 1) + 1; // npos + 1 is 0
    return THotSpotText{Probe.LineStart + static_cast<std::int32_t>(Left),
                        Probe.Line.substr(Left, Probe.EndAt - Left)};
}

} // namespace scrivlet
