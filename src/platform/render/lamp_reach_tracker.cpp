/*
 * Works out the reach of point lamps again only where something has changed. update() first asks
 * wallsChanged(), which goes by cheap signs (collider count, transform change counts, two
 * countdowns) to decide whether read() should fetch the static boxes and compare them with walls_.
 * read() leaves the places that differ in dirty_, or sets everything_, and a difference bumps
 * generation_. Lamps carry the generation they were last checked against, which tells update()
 * which of them to hold against the change.
 */
#include "platform/render/lamp_reach_tracker.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/render/light.h"

namespace hp {

namespace {

bool sameBox(const StaticBox& a, const StaticBox& b) {
    return a.collider == b.collider && a.walkable == b.walkable && a.center == b.center &&
           a.halfExtents == b.halfExtents && a.rotation == b.rotation;
}

WorldBounds reachCube(Vec3 position, float range) {
    const float r = std::max(range, 0.0f) + kLampEdge;
    return {position - Vec3{r, r, r}, position + Vec3{r, r, r}};
}

}  // namespace

void LampReachTracker::reset() {
    walls_.clear();
    watched_.clear();
    colliders_ = static_cast<std::size_t>(-1);
    dirty_.clear();
    everything_ = true;
    haveRead_ = false;
    settleFrames_ = 0;
    // The next update reads the walls afresh and bumps once more, so a lamp checked before the
    // reset is at least two generations behind and is worked out again wherever it stands.
    ++generation_;
}

bool LampReachTracker::read(Engine& engine) {
    PhysicsSystem* physics = engine.system<PhysicsSystem>();
    std::vector<StaticBox> boxes;
    colliders_ = 0;
    if (physics) {
        boxes = std::move(physics->staticGeometry().boxes);
        colliders_ = physics->colliderCount();
    }
    bool changed = false;
    // With a different number of boxes the indices no longer line up, so no places are listed and
    // everything_ stands for them all.
    if (!haveRead_ || boxes.size() != walls_.size()) {
        changed = true;
        everything_ = true;
    } else {
        // The physics layer lists its colliders in a steady order: what differs at an index moved.
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (sameBox(boxes[i], walls_[i])) continue;
            changed = true;
            // Both the old and the new place go in: a lamp near the spot a box has left is
            // affected as much as one near the spot it came to.
            dirty_.push_back(boundsOf(walls_[i]));
            dirty_.push_back(boundsOf(boxes[i]));
        }
    }
    haveRead_ = true;
    if (changed) walls_ = std::move(boxes);
    // Watched afresh either way: a collider gone without changing the walls is let go of here.
    watched_.clear();
    watched_.reserve(walls_.size());
    for (const StaticBox& b : walls_) {
        if (!b.collider || !b.collider->attached()) continue;
        watched_.push_back({b.collider->weak_from_this(), b.collider->transform().changeCount()});
    }
    return changed;
}

bool LampReachTracker::wallsChanged(Engine& engine) {
    dirty_.clear();
    everything_ = false;
    PhysicsSystem* physics = engine.system<PhysicsSystem>();
    const std::size_t colliders = physics ? physics->colliderCount() : 0;
    bool look = !haveRead_ || colliders != colliders_;
    if (--framesToRecheck_ <= 0) {
        framesToRecheck_ = kRecheckFrames;
        look = true;
    }
    // A static box moved (scripts and animations move them through their transforms). The physics layer
    // takes up a moved static box within a few of its steps, so the walls are read again for a while.
    for (Watched& w : watched_) {
        std::shared_ptr<const Component> c = w.collider.lock();
        if (!c || !c->attached()) {
            look = true;
            continue;
        }
        const std::uint64_t change = c->transform().changeCount();
        if (change == w.change) continue;
        w.change = change;
        settleFrames_ = kSettleFrames;
    }
    if (settleFrames_ > 0) {
        --settleFrames_;
        look = true;
    }
    return look && read(engine);
}

void LampReachTracker::update(Engine& engine, std::span<Light* const> lights) {
    lastRecomputed_ = 0;
    if (wallsChanged(engine)) ++generation_;
    for (Light* l : lights) {
        if (l->type != LightType::Point) continue;
        const Vec3 at = l->transform().position();
        // dirty_ holds the places from this update alone, so a lamp two or more generations behind
        // is worked out again without testing them: one checked at 3 is due when generation_ is 5.
        bool again =
            l->reachFrom_ != at || l->reachRange_ != l->range || l->reachGeneration_ + 1 < generation_;
        if (!again && l->reachGeneration_ != generation_) {
            const WorldBounds cube = reachCube(at, l->range);
            again = everything_ || std::any_of(dirty_.begin(), dirty_.end(),
                                               [&](const WorldBounds& d) { return overlaps(cube, d); });
        }
        // Stamped even when the change was out of reach, or the lamp would be two behind at the
        // next change and be worked out for nothing.
        l->reachGeneration_ = generation_;
        if (!again) continue;
        l->reachFrom_ = at;
        l->reachRange_ = l->range;
        l->reach_ = lampReach(at, l->range, walls_);
        ++lastRecomputed_;
    }
}

}  // namespace hp
