// A table of values named by 32-bit handles. The low IndexBits of a handle
// give the slot (plus one, so that 0 never names a slot), the bits above give
// the slot's generation, which steps on whenever the slot is freed and wraps
// after kMaxGeneration (2,047 for 20 index bits). So a handle kept after its
// value was destroyed names nothing until its slot has been freed
// kMaxGeneration times more; from then on the same number names whatever
// the slot holds. Freed slots are reused oldest first, so one slot comes
// round again only after every other free slot did: two slots taking turns
// (a matrix resized again and again) give a number back after 4,094 frees.
// Not thread-safe; the engine lock guards it.
#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace kernova {

template <typename T, int IndexBits = 20>
class HandleTable
{
    static_assert(IndexBits > 0 && IndexBits < 30);

public:
    using handle_type = std::int32_t;

    static constexpr std::uint32_t kCapacity = (1u << IndexBits) - 1;
    // Generations run from 1 to kMaxGeneration so that handles stay positive.
    static constexpr std::uint32_t kMaxGeneration = (1u << (31 - IndexBits)) - 1;

    // Stores value under a new handle; 0 when the table is full.
    handle_type insert(T value)
    {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.front();
            free_.pop_front();
        } else if (slots_.size() < kCapacity) {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
        } else {
            return 0;
        }
        Slot &slot = slots_[index];
        slot.value = std::move(value);
        slot.live = true;
        ++live_;
        return make_handle(index, slot.generation);
    }

    // The value a live handle names; nullptr for 0, stale or foreign handles.
    T *find(handle_type h)
    {
        Slot *slot = slot_of(h);
        return slot ? &slot->value : nullptr;
    }

    // Frees the handle's slot; false when the handle names nothing.
    bool erase(handle_type h)
    {
        Slot *slot = slot_of(h);
        if (!slot)
            return false;
        slot->value = T();
        slot->live = false;
        slot->generation = slot->generation % kMaxGeneration + 1;
        free_.push_back(static_cast<std::uint32_t>(slot - slots_.data()));
        --live_;
        return true;
    }

    std::size_t size() const { return live_; }

private:
    struct Slot
    {
        T value{};
        std::uint32_t generation = 1;
        bool live = false;
    };

    static handle_type make_handle(std::uint32_t index, std::uint32_t generation)
    {
        return static_cast<handle_type>((generation << IndexBits) | (index + 1));
    }

    Slot *slot_of(handle_type h)
    {
        if (h <= 0)
            return nullptr;
        const auto bits = static_cast<std::uint32_t>(h);
        const std::uint32_t low = bits & kCapacity;
        if (low == 0 || low > slots_.size())
            return nullptr;
        Slot &slot = slots_[low - 1];
        if (!slot.live || slot.generation != (bits >> IndexBits))
            return nullptr;
        return &slot;
    }

    std::vector<Slot> slots_;
    std::deque<std::uint32_t> free_;
    std::size_t live_ = 0;
};

} // namespace kernova
