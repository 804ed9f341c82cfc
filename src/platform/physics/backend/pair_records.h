// Private to the physics backend: what the broadphase filter, the trigger overlap test and the island
// pass read of each body, side by side in two small arrays instead of in Bullet's objects and our Body
// records, which lie far apart and are visited in the pair cache's random order.
#pragma once

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <LinearMath/btTransform.h>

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

    // Bullet numbers each broadphase proxy it makes; a body's proxy is bound to its slot once the body
    // is in the world. Numbers are never reused, so a binding never goes stale: a proxy removed from the
    // broadphase takes its pairs with it. Four bytes per proxy ever made.
    void bind(const btBroadphaseProxy& proxy, std::uint32_t slot) {
        const auto uid = static_cast<std::size_t>(proxy.m_uniqueId);
        if (uid >= byProxy_.size()) byProxy_.resize(uid + 1 + uid / 2, kNoRecord);
        byProxy_[uid] = slot;
    }
    void unbind(const btBroadphaseProxy& proxy) {
        const auto uid = static_cast<std::size_t>(proxy.m_uniqueId);
        if (uid < byProxy_.size()) byProxy_[uid] = kNoRecord;
    }
    // kNoRecord for a proxy made but not bound yet (Bullet pairs a new proxy while adding it).
    std::uint32_t slotOf(const btBroadphaseProxy& proxy) const {
        const auto uid = static_cast<std::size_t>(proxy.m_uniqueId);
        return uid < byProxy_.size() ? byProxy_[uid] : kNoRecord;
    }

  private:
    std::vector<PairTag> tags_;
    std::vector<btTransform> poses_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> byProxy_;
};

}  // namespace hp::physics
