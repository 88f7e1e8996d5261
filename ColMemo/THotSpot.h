// Settings of the clickable hot spots of a colouring control.
#pragma once

#include "ColMemo/TColor.h"
#include "ColMemo/TPersistent.h"

namespace scrivlet {

class THotSpot : public TPersistent {
public:
    const char* ClassName() const override { return "THotSpot"; }
    // Copies all six settings from another THotSpot; any other source is refused.
    void CopyFrom(const TPersistent& Source);
    void Assign(const TPersistent& Source) override { CopyFrom(Source); }

    char BeginChar = 30;
    char EndChar = 31;
    TColor Color = clBlue;
    TColor MarkerColor = clWindow;
    bool Active = false;
    bool Underlined = true;
};

} // namespace scrivlet
