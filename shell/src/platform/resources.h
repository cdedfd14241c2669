// Objects that pages hold by number (a resource id, "rid"): an update offer, an image. A facility adds
// the object and answers its id; later commands name the id; the resources facility's close, or the
// end of the application, drops it. Any thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

namespace zobrin::platform {

using ResourceId = std::int64_t;

class ResourceTable {
 public:
  template <class T>
  ResourceId add(std::shared_ptr<T> value) {
    std::lock_guard lock(mutex_);
    const ResourceId rid = next_id_++;
    entries_.emplace(rid, Entry{std::type_index(typeid(T)), std::static_pointer_cast<void>(std::move(value))});
    return rid;
  }

  // The object behind `rid`, or null when there is none or it is of another kind.
  template <class T>
  [[nodiscard]] std::shared_ptr<T> get(ResourceId rid) const {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(rid);
    if (found == entries_.end() || found->second.type != std::type_index(typeid(T))) return nullptr;
    return std::static_pointer_cast<T>(found->second.value);
  }

  // Drops the object; false when there was none. Holders of a copy keep it until they let go.
  bool close(ResourceId rid) {
    std::lock_guard lock(mutex_);
    return entries_.erase(rid) > 0;
  }

  void clear() {
    std::map<ResourceId, Entry> dropped;
    std::lock_guard lock(mutex_);
    dropped.swap(entries_);
  }

 private:
  struct Entry {
    std::type_index type;
    std::shared_ptr<void> value;
  };
  mutable std::mutex mutex_;
  ResourceId next_id_ = 1;
  std::map<ResourceId, Entry> entries_;
};

}  // namespace zobrin::platform
