// Private to the physics backend: where a world keeps its bodies.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/backend/types.h"

namespace hp::physics {

// Bodies side by side in blocks that never move (Bullet holds each body's address in its object), found
// by id with one array read. A destroyed body's slot goes to the next body made, so the bodies a step
// walks stay packed however many came and went; ids themselves are never reused.
template <class Body>
class BodyStore {
  public:
    Body* find(BodyId id) { return id.value < byId_.size() ? byId_[id.value] : nullptr; }
    const Body* find(BodyId id) const { return const_cast<BodyStore*>(this)->find(id); }

    // A fresh body for `id`, default-constructed.
    Body& add(BodyId id) {
        Body* b = nullptr;
        if (!free_.empty()) {
            b = free_.back();
            free_.pop_back();
        } else {
            const std::uint32_t slot = slots_++;
            if (slot / kBlock >= blocks_.size()) blocks_.push_back(std::make_unique<Body[]>(kBlock));
            b = &at(slot);
        }
        if (byId_.size() <= id.value) byId_.resize(id.value + 1, nullptr);
        byId_[id.value] = b;
        ++live_;
        return *b;
    }

    // Resets the body to a default one (which owns nothing) and frees its slot.
    void remove(BodyId id) {
        Body* b = find(id);
        if (!b) return;
        byId_[id.value] = nullptr;
        *b = Body{};
        free_.push_back(b);
        --live_;
    }

    // Calls fn(Body&) for every body, in slot order.
    template <class Fn>
    void forEach(Fn&& fn) {
        for (std::uint32_t slot = 0; slot < slots_; ++slot) {
            Body& b = at(slot);
            if (b.id != kNoBody) fn(b);
        }
    }

    std::size_t size() const { return live_; }

  private:
    static constexpr std::uint32_t kBlock = 64;
    Body& at(std::uint32_t slot) { return blocks_[slot / kBlock][slot % kBlock]; }

    std::vector<std::unique_ptr<Body[]>> blocks_;
    std::vector<Body*> byId_;  // null for none
    std::vector<Body*> free_;
    std::uint32_t slots_ = 0;
    std::size_t live_ = 0;
};

}  // namespace hp::physics
