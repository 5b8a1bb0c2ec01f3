// Slots for the GDI's handle objects (device contexts, brushes, fonts).
//
// A handle is the address of its object. Objects live in slots of fixed
// blocks that are never given back, so that a handle is checked by its
// address alone: a stale or foreign handle points outside every block or at
// a free slot, and is refused without being followed. A program takes a
// context for every write and makes and deletes fonts around single runs,
// so taking and giving back a slot must not allocate either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat::gdi {

// T has a `bool inUse` member; a slot keeps its object between uses, so
// that storage an object owns (a region's rectangles) is reused.
template <typename T, size_t kPerBlock = 256>
class Slots {
 public:
  T* take() {
    if (free_.empty()) grow();
    T* o = free_.back();
    free_.pop_back();
    o->inUse = true;
    return o;
  }
  void give(T* o) {
    o->inUse = false;
    free_.push_back(o);
  }
  // The object in use at `p`, or null.
  T* find(const void* p) const {
    auto a = reinterpret_cast<uintptr_t>(p);
    for (Block* b : blocks_) {
      uintptr_t offset = a - reinterpret_cast<uintptr_t>(&b->slots[0]);  // wraps when below
      if (offset >= sizeof b->slots) continue;
      if (offset % sizeof(T) != 0) return nullptr;
      T* o = &b->slots[offset / sizeof(T)];
      return o->inUse ? o : nullptr;
    }
    return nullptr;
  }
  // Calls fn for every object in use.
  template <typename Fn>
  void forEach(Fn&& fn) {
    for (Block* b : blocks_)
      for (T& o : b->slots)
        if (o.inUse) fn(&o);
  }

 private:
  struct Block {
    T slots[kPerBlock];
  };
  void grow() {
    blocks_.push_back(new Block());  // never freed: see above
    Block& b = *blocks_.back();
    for (size_t i = kPerBlock; i-- > 0;) free_.push_back(&b.slots[i]);
  }
  std::vector<Block*> blocks_;
  std::vector<T*> free_;
};

}  // namespace plat::gdi
