// What the key scanner needs of the control that owns a rule collection.
#pragma once

#include "ColMemo/TKeyDescr.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace scrivlet {

class TColorRule;

// OnDraw: Sender is the rule being scanned; FromPos the start of the NUL-terminated stretch;
// A the entries to fill (positions counted from FromPos); ItemsCount in-out, 0 on entry.
using TDrawEvent = std::function<void(TColorRule& Sender, const char* FromPos, TKeyDescr* A,
                                      std::int32_t& ItemsCount)>;

// The members of the colouring control that FindKeys reads or widens. The control derives
// from it; tests use it directly.
class TKeyScanHost {
public:
    virtual ~TKeyScanHost() = default;

    TDrawEvent OnDraw;

    // Lowest KeyStart and highest KeyEnd of the current paint; -1 while there is no key.
    std::int32_t KeyLow = 0;
    std::int32_t KeyHigh = 0;

    std::int32_t ColorLimMax() const { return FColorLimMax; }
    // Same value: nothing happens. Otherwise EventKeys is released and, for N above 0,
    // a new array of N records is made. A value of 0 or below means no array.
    void SetColorLimMax(std::int32_t N);
    // Null while ColorLimMax is 0 or below.
    TKeyDescr* EventKeys() { return FEventKeys.empty() ? nullptr : FEventKeys.data(); }

    // Widens KeyLow/KeyHigh to cover a record just written.
    void WidenRange(const TKeyDescr& Key) {
        if (KeyLow < 0 || KeyLow > Key.KeyStart)
            KeyLow = Key.KeyStart;
        if (KeyHigh < 0 || KeyHigh < Key.KeyEnd)
            KeyHigh = Key.KeyEnd;
    }

private:
    std::int32_t FColorLimMax = 0;
    std::vector<TKeyDescr> FEventKeys;
};

} // namespace scrivlet
