// Copying the hot-spot settings of a colouring control.
#include "ColMemo/THotSpot.h"

namespace scrivlet {

void THotSpot::CopyFrom(const TPersistent& Source) {
    const auto* Other = dynamic_cast<const THotSpot*>(&Source);
    if (!Other) {
        TPersistent::Assign(Source);
        return;
    }
    BeginChar = Other->BeginChar;
    EndChar = Other->EndChar;
    Color = Other->Color;
    MarkerColor = Other->MarkerColor;
    Active = Other->Active;
    Underlined = Other->Underlined;
}

} // namespace scrivlet
