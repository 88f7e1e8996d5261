// The component library's collection: an owning list of items that know their collection.
#pragma once

#include "ColMemo/TPersistent.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace scrivlet {

class TCollection;
class TColorRule;

// An item knows its collection; the derived class joins it once fully built, so a
// collection never owns a half-made item.
class TCollectionItem : public TPersistent {
public:
    explicit TCollectionItem(TCollection* Collection) : FCollection(Collection) {}
    TCollection* Collection() const { return FCollection; }

private:
    TCollection* FCollection;
};

// A collection that owns its items.
class TCollection : public TPersistent {
public:
    TCollection() = default;
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;
    ~TCollection() override;
    const char* ClassName() const override { return "TCollection"; }

    // Replaces this collection's items by copies of Source's (each copied with Assign).
    void Assign(const TPersistent& Source) override;

    std::int32_t Count() const { return static_cast<std::int32_t>(FItems.size()); }
    TColorRule& Items(std::int32_t i) const { return *FItems[static_cast<std::size_t>(i)]; }
    TColorRule& Add();
    void Delete(std::int32_t i);
    void Clear();

protected:
    friend class TColorRule;
    void InsertItem(TColorRule* Item);
    std::vector<std::unique_ptr<TColorRule>> FItems;
};

} // namespace scrivlet
