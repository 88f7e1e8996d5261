// The rule collection of a colouring control: when its rules' lists are prepared.
#include "ColMemo/TDrawRules.h"

namespace scrivlet {

void TDrawRules::PrepareRules() {
    if (!NeedPrepare) {
        NeedPrepare = true;
        return;
    }
    bool AnyHasLines = false;
    for (std::int32_t i = 0; i < Count(); ++i)
        AnyHasLines = Rule(i).PrepareLists() || AnyHasLines;
    NeedPrepare = !AnyHasLines;
}

} // namespace scrivlet
