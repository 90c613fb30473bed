// The data items of a request list made on the heap for one job (a single read, a slot
// count). The list carries them as its context, asks for the discard notice, and its sink
// takes them back with Take when it is finished with the list, so they go exactly once:
// at completion, at the failure that ends the list, or at the discard.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/dal_data.h"
#include "document/dal_result_sink.h"

class CDalHeapItems {
 public:
  // Keeps the item; returns it for the list's requests.
  CDalData* Add(std::unique_ptr<CDalData> item) {
    items_.push_back(std::move(item));
    return items_.back().get();
  }
  // The first item answered by `rspId`, else null.
  CDalData* FindResponse(int32_t rspId) const {
    for (const auto& item : items_)
      if (item->rspId == rspId) return item.get();
    return nullptr;
  }

  // The context that names this set (its ownership passes to the list).
  static DalContext Release(std::unique_ptr<CDalHeapItems> items) {
    return reinterpret_cast<DalContext>(items.release());
  }
  // The set that a context names (null for context 0).
  static std::unique_ptr<CDalHeapItems> Take(DalContext context) {
    return std::unique_ptr<CDalHeapItems>(reinterpret_cast<CDalHeapItems*>(context));
  }

 private:
  std::vector<std::unique_ptr<CDalData>> items_;
};
