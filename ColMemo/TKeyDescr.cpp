// The owning list of key records that a colouring control reuses from paint to paint.
#include "ColMemo/TKeyDescr.h"

namespace scrivlet {

TKeyDescr& TKeyDescrList::Append(std::int32_t& Index) {
    FItems.emplace_back();
    Index = Count() - 1;
    return FItems.back();
}

void TKeyDescrList::VacateAll() {
    for (TKeyDescr& Key : FItems)
        Key.KeyStart = VacantKey;
}

} // namespace scrivlet
