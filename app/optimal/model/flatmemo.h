// A memo of the designs a search has met, keyed by their counts: open
// addressing over one array of entries. Its storage is taken from a pool of
// the thread when a search starts and handed back when it ends, so that a
// search allocates nothing per trial and the next one finds the room already
// there.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tw::optimal {

template <typename Key, typename Value> class FlatMemo {
public:
  FlatMemo() : m_store(Take()) {}
  ~FlatMemo() {
    if (m_store) Pool().push_back(std::move(m_store));
  }
  FlatMemo(const FlatMemo &) = delete;
  FlatMemo &operator=(const FlatMemo &) = delete;

  // The entry of the key and whether it was made now. An index, not a
  // reference: the entries move when the memo grows.
  std::pair<std::uint32_t, bool> TryEmplace(const Key &key) {
    Store &s = *m_store;
    if ((s.entries.size() + 1) * 2 > s.buckets.size()) Grow(s);
    const std::size_t mask = s.buckets.size() - 1;
    for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
      const std::uint32_t slot = s.buckets[i];
      if (slot == 0) {
        s.entries.push_back({key, Value{}});
        s.buckets[i] = static_cast<std::uint32_t>(s.entries.size());
        return {slot_index(s), true};
      }
      if (s.entries[slot - 1].key == key) return {slot - 1, false};
    }
  }
  bool Contains(const Key &key) const {
    const Store &s = *m_store;
    if (s.buckets.empty()) return false;
    const std::size_t mask = s.buckets.size() - 1;
    for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
      const std::uint32_t slot = s.buckets[i];
      if (slot == 0) return false;
      if (s.entries[slot - 1].key == key) return true;
    }
  }
  Value &operator[](std::uint32_t index) { return m_store->entries[index].value; }
  const Value &operator[](std::uint32_t index) const { return m_store->entries[index].value; }
  std::size_t size() const { return m_store->entries.size(); }

private:
  struct Entry {
    Key key;
    Value value;
  };
  struct Store {
    std::vector<Entry> entries;
    std::vector<std::uint32_t> buckets; // 0 empty, else the entry's index + 1
  };
  // Room for the searches of large designs from the start.
  static constexpr std::size_t kFirstEntries = 4096;

  static std::uint32_t slot_index(const Store &s) { return static_cast<std::uint32_t>(s.entries.size() - 1); }

  static std::vector<std::unique_ptr<Store>> &Pool() {
    thread_local std::vector<std::unique_ptr<Store>> pool;
    return pool;
  }
  static std::unique_ptr<Store> Take() {
    auto &pool = Pool();
    if (pool.empty()) {
      auto s = std::make_unique<Store>();
      s->entries.reserve(kFirstEntries);
      s->buckets.assign(kFirstEntries * 2, 0);
      return s;
    }
    std::unique_ptr<Store> s = std::move(pool.back());
    pool.pop_back();
    s->entries.clear();
    std::fill(s->buckets.begin(), s->buckets.end(), 0u);
    return s;
  }
  static void Grow(Store &s) {
    const std::size_t size = std::max<std::size_t>(16, s.buckets.size() * 2);
    s.buckets.assign(size, 0);
    s.entries.reserve(size / 2);
    const std::size_t mask = size - 1;
    for (std::size_t e = 0; e < s.entries.size(); ++e) {
      std::size_t i = Hash(s.entries[e].key) & mask;
      while (s.buckets[i] != 0) i = (i + 1) & mask;
      s.buckets[i] = static_cast<std::uint32_t>(e + 1);
    }
  }
  static std::size_t Hash(const Key &key) {
    // Every bit of every part reaches the low bits the table uses: counts
    // held as doubles differ only in their high bits.
    std::uint64_t h = 0x9e3779b97f4a7c15ull;
    for (const auto part : key) {
      h ^= static_cast<std::uint64_t>(part);
      h ^= h >> 33;
      h *= 0xff51afd7ed558ccdull;
      h ^= h >> 33;
      h *= 0xc4ceb9fe1a85ec53ull;
      h ^= h >> 33;
    }
    return static_cast<std::size_t>(h);
  }

  std::unique_ptr<Store> m_store;
};

} // namespace tw::optimal
