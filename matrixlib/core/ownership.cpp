#include "ownership.h"

#include <mutex>
#include <unordered_map>

namespace sollarix::ownership {

namespace {
// Objects of different apartments may run at once, so the table is locked.
std::mutex g_mutex;
std::unordered_map<kn_handle, const void *> g_owners;
}  // namespace

bool IsOwnedByOther(kn_handle h, const void *owner) {
  std::lock_guard lock(g_mutex);
  auto it = g_owners.find(h);
  return it != g_owners.end() && it->second != owner;
}

void Claim(kn_handle h, const void *owner) {
  if (h == 0) return;
  std::lock_guard lock(g_mutex);
  g_owners[h] = owner;
}

void Drop(kn_handle h, const void *owner) {
  if (h == 0) return;
  std::lock_guard lock(g_mutex);
  auto it = g_owners.find(h);
  if (it != g_owners.end() && it->second == owner) g_owners.erase(it);
}

}  // namespace sollarix::ownership
