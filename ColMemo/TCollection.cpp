// The component library's collection.
#include "ColMemo/TCollection.h"

#include "ColMemo/TColorRule.h"

#include <algorithm>

namespace scrivlet {

TCollection::~TCollection() = default;

TColorRule& TCollection::Add() {
    return *new TColorRule(this);
}

void TCollection::Clear() {
    FItems.clear();
}

void TCollection::Assign(const TPersistent& Source) {
    const auto* Other = dynamic_cast<const TCollection*>(&Source);
    if (!Other) {
        TPersistent::Assign(Source);
        return;
    }
    if (Other == this)
        return;
    Clear();
    for (std::int32_t i = 0; i < Other->Count(); ++i)
        Add().Assign(Other->Items(i));
}

void TCollection::Delete(std::int32_t i) {
    FItems.erase(FItems.begin() + i);
}

void TCollection::InsertItem(TColorRule* Item) {
    // Room first: once the item is in, nothing can fail and leave it owned twice.
    if (FItems.size() == FItems.capacity())
        FItems.reserve(std::max<std::size_t>(4, 2 * FItems.size()));
    FItems.emplace_back(Item);
}

} // namespace scrivlet
