// The rule collection of a colouring control.
#pragma once

#include "ColMemo/TColorRule.h"

namespace scrivlet {

class TDrawRules : public TCollection {
public:
    explicit TDrawRules(TKeyScanHost* Owner) : OwnerMemo(Owner) {}
    const char* ClassName() const override { return "TDrawRules"; }

    TColorRule& Rule(std::int32_t i) const { return Items(i); }

    // Called at the start of every paint: prepares every rule while none has lines, else
    // at every second call.
    void PrepareRules();

    TKeyScanHost* OwnerMemo;
    bool NeedPrepare = true;
};

} // namespace scrivlet
