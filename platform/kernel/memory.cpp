// Global memory: blocks behind handles, with a lock count.
//
// A handle is the address of a small record that owns the bytes. Every live
// record is registered, so a stale or foreign handle is refused instead of
// being followed. The bytes never move while the block lives; "movable"
// only means that the program asks for the address with GlobalLock.
#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_set>

#include "plat/kernel.h"
#include "plat/testing_kernel.h"

namespace {

struct Block {
  void* bytes;
  DWORD size;
  unsigned locks;
};

std::mutex g_mutex;
std::unordered_set<Block*> g_blocks;
int g_failures = 0;

Block* find(HGLOBAL mem) {
  auto it = g_blocks.find(reinterpret_cast<Block*>(mem));
  return it == g_blocks.end() ? nullptr : *it;
}

}  // namespace

namespace plat::testing {
void failNextGlobalAllocs(int n) {
  std::lock_guard lock(g_mutex);
  g_failures = n > 0 ? n : 0;
}
}  // namespace plat::testing

// Every block starts zeroed, whether GMEM_ZEROINIT was asked for or not. A
// block of 0 bytes is a real block (its address is valid for 0 bytes).
HGLOBAL GlobalAlloc(UINT, DWORD bytes) {
  std::lock_guard lock(g_mutex);
  if (g_failures > 0) {
    --g_failures;
    return nullptr;
  }
  void* p = calloc(bytes ? bytes : 1, 1);
  if (!p) return nullptr;
  Block* b = new (std::nothrow) Block{p, bytes, 0};
  if (!b) {
    free(p);
    return nullptr;
  }
  g_blocks.insert(b);
  return reinterpret_cast<HGLOBAL>(b);
}

void* GlobalLock(HGLOBAL mem) {
  std::lock_guard lock(g_mutex);
  Block* b = find(mem);
  if (!b) return nullptr;
  ++b->locks;
  return b->bytes;
}

BOOL GlobalUnlock(HGLOBAL mem) {
  std::lock_guard lock(g_mutex);
  Block* b = find(mem);
  if (!b || b->locks == 0) return FALSE;
  return --b->locks > 0;
}

// Frees the block even while it is locked: the handle and every address
// taken from it are then invalid.
HGLOBAL GlobalFree(HGLOBAL mem) {
  if (!mem) return nullptr;
  std::lock_guard lock(g_mutex);
  Block* b = find(mem);
  if (!b) return mem;
  g_blocks.erase(b);
  free(b->bytes);
  delete b;
  return nullptr;
}

DWORD GlobalSize(HGLOBAL mem) {
  std::lock_guard lock(g_mutex);
  Block* b = find(mem);
  return b ? b->size : 0;
}
