// The key scanner's view of a colouring control: its event keys array.
#include "ColMemo/TKeyScanHost.h"

namespace scrivlet {

void TKeyScanHost::SetColorLimMax(std::int32_t N) {
    if (N == FColorLimMax)
        return;
    std::vector<TKeyDescr>().swap(FEventKeys);
    if (N > 0)
        FEventKeys.resize(static_cast<std::size_t>(N));
    FColorLimMax = N;
}

} // namespace scrivlet
