// The key scanner: finds the keys of one rule in the stretch of text about to be painted.
#pragma once

#include "ColMemo/TColorRule.h"
#include "ColMemo/TKeyDescr.h"

#include <cstdint>

namespace scrivlet {

// The stretch to scan. Text points at the character whose offset in the control's text is
// TextOffset (key records count from the start of the control's text); the stretch runs from
// FromPos up to the NUL at offset Limit. A paint copies only the text it examines, so Text
// need not be the start of the whole text. Searches are bounded by Limit: the NUL there is
// never read, and a NUL character before it is an ordinary character.
struct TScanText {
    const char* Text;        // character at offset TextOffset
    std::int32_t TextOffset; // offset of Text in the control's text
    const char* FromPos;     // where the stretch begins (Text <= FromPos)
    std::int32_t Limit;      // offset, in the control's text, of the NUL that ends the stretch

    std::int32_t OffsetOf(const char* p) const {
        return TextOffset + static_cast<std::int32_t>(p - Text);
    }
};

// Records the rule's keys from slot Index on; returns the slot for the next writer. The
// owner (KeyLow/KeyHigh, OnDraw, EventKeys) is the rule's OwnerMemo; a rule without one
// finds no dtEventDraw keys and widens nothing.
std::int32_t FindKeys(TColorRule& Rule, std::int32_t Index, const TScanText& Text,
                      TKeyDescrList& List);

} // namespace scrivlet
