// Private to the physics backend: what the broadphase filter, the trigger overlap test and the island
// pass read of each body, side by side in two small arrays instead of in Bullet's objects and our Body
// records, which lie far apart and are visited in the pair cache's random order.
#pragma once

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <LinearMath/btTransform.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/physics/backend/types.h"

namespace hp::physics {

inline constexpr std::uint32_t kNoRecord = 0xffffffffu;

// How the overlap test learns whether a body may have moved since the last step.
enum class Wakes : std::uint8_t {
    Always,       // a kinematic rigid body: Bullet never puts it to sleep
    WhenMoved,    // a plain object: moved or added before this step (movedAtStep)
    AsBulletSays  // a static or simulated rigid body: its Bullet object's activation state
};

// A body's flags and overlap shape: 40 bytes, so four hundred bodies take 16 KB.
struct PairTag {
    BodyId id = kNoBody;
    std::uint32_t movedAtStep = 0;
    std::uint8_t flags = 0;  // kPair* of world_impl.h
    Wakes wakes = Wakes::AsBulletSays;
    Shape shape;  // the overlap shape (clampedShape)
};

class PairRecords {
  public:
    std::uint32_t add() {
        if (!free_.empty()) {
            const std::uint32_t slot = free_.back();
            free_.pop_back();
            tags_[slot] = PairTag{};
            return slot;
        }
        tags_.emplace_back();
        poses_.emplace_back(btTransform::getIdentity());
        return static_cast<std::uint32_t>(tags_.size() - 1);
    }
    void remove(std::uint32_t slot) {
        tags_[slot] = PairTag{};
        free_.push_back(slot);
    }

    PairTag& tag(std::uint32_t slot) { return tags_[slot]; }
    const PairTag& tag(std::uint32_t slot) const { return tags_[slot]; }
    // The body's world pose as of the last placement or step.
    btTransform& pose(std::uint32_t slot) { return poses_[slot]; }
    const btTransform& pose(std::uint32_t slot) const { return poses_[slot]; }

    // A body's broadphase proxy carries its slot: Bullet numbers each proxy it makes from its
    // broadphase's counter, and addToWorld sets that counter so the number is the slot plus one. Slots
    // are unique among the bodies alive and a body has one proxy at most, so Bullet's pair cache (which
    // tells pairs apart by these numbers) stays sound, and finding a pair's records costs no lookup and
    // no memory beyond the bodies alive, however often bodies leave and re-enter the broadphase.
    static int proxyNumberOf(std::uint32_t slot) { return static_cast<int>(slot) + 1; }
    static std::uint32_t slotOf(const btBroadphaseProxy& proxy) {
        return static_cast<std::uint32_t>(proxy.m_uniqueId - 1);
    }

    // Bytes held, for the backend's own accounting: it follows the bodies alive, not their history.
    std::size_t bytes() const {
        return tags_.capacity() * sizeof(PairTag) + poses_.capacity() * sizeof(btTransform) +
               free_.capacity() * sizeof(std::uint32_t);
    }

  private:
    std::vector<PairTag> tags_;
    std::vector<btTransform> poses_;
    std::vector<std::uint32_t> free_;
};

}  // namespace hp::physics
