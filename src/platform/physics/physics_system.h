// The physics module in the frame. At each fixed step it copies objects moved by scripts to their
// bodies, simulates, copies simulated bodies back to their objects, and tells both sides' scripts about
// trigger enter/stay/leave, collision enter and 2D area enter/leave.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/system.h"
#include "platform/physics/backend/world.h"
#include "platform/physics/physics.h"
#include "platform/physics/static_geometry.h"

namespace hp {

class Collider;
class Rigidbody;
class CharacterController;
class Area2D;
class GameObject;
class Component;

class PhysicsSystem : public System {
  public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    void physicsStep(float step) override;
    void afterSceneLoad() override;

    Physics& physics() { return physics_; }
    const Physics& physics() const { return physics_; }
    physics::World& world() { return world_; }
    const physics::World& world() const { return world_; }

    // Static solid colliders (for the navmesh); `walkable` marks floors.
    StaticGeometry staticGeometry();

    // --- used by the components ----------------------------------------------------------------------
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void rigidbodyChanged(Rigidbody& rb);
    void addArea(Area2D& a);
    void removeArea(Area2D& a);
    // Makes bodies for colliders switched on since the last step (queries and moves call it).
    void flush();
    Collider* colliderOf(physics::BodyId body) const;
    physics::MoveResult moveController(CharacterController& controller, Vec3 motion);
    std::size_t colliderCount() const { return liveColliders_; }

    // Calls `fn` on every enabled component of the collider's object (and of its rigid body's object
    // when that is another one).
    static void tell(Collider& c, const std::function<void(Component&)>& fn);

    // Trigger pairs are answered by a yes/no overlap test and told to the scripts found once per collider
    // (found again when components change). On: the way it was done before, with Bullet's contact
    // manifolds and a search of both objects' components for every pair and step; kept so benchmarks
    // can run the two side by side.
    void setManifoldTriggers(bool on);
    bool manifoldTriggers() const { return manifoldTriggers_; }

    struct Tracked;

  private:
    void createBody(Collider& c);
    void destroyBody(Tracked& t);
    void syncToBodies();
    bool syncOne(Tracked& t);
    void syncBack();
    void dispatchTriggers();
    void dispatchTriggersBySearch();
    // Finds the scripts told about the collider's trigger overlaps again if components changed anywhere
    // since the last look (`componentChanges`: the engine's count) and on its objects.
    void refreshListeners(Tracked& t, std::uint64_t componentChanges);
    void dispatchContacts();
    void stepAreas();
    Tracked* find(const Collider& c) const;
    Tracked* trackedOf(physics::BodyId body) const;

    physics::World world_;
    Physics physics_;
    // Every collider's record in one block, walked in order by each step. A removed collider leaves its
    // slot to the next one made, so a record keeps its index for as long as it lives; records are found
    // by index, never held across anything that may make colliders (the block may move then).
    std::vector<Tracked> tracked_;
    std::vector<std::uint32_t> freeSlots_;
    std::size_t liveColliders_ = 0;
    std::vector<std::uint32_t> simulated_;  // slots of the dynamic ones, in creation order: syncBack's
    std::vector<std::uint32_t> byBody_;     // slot + 1 by body id, 0 for none (ids are never reused)
    std::vector<Collider*> pending_;
    std::vector<Area2D*> areas_;
    std::vector<std::uint64_t> areaPairs_;  // sorted keys of overlapping area indices (by area id)
    std::vector<std::uint32_t> areaIds_;    // parallel to areas_
    std::uint32_t nextAreaId_ = 1;
    static constexpr std::size_t kStaticPollSlices = 4;
    static constexpr int kHotSteps = 50;
    std::size_t staticPollSlice_ = 0;
    // The engine's count of changes of watched transforms at the last step: the static colliders' own
    // and those they hang under are watched, so while it stands none of them moved.
    std::uint64_t staticMovesSeen_ = ~0ull;
    bool manifoldTriggers_ = false;
    std::vector<physics::TriggerEvent> triggerEvents_;  // this step's, copied: callbacks may change the world
};

}  // namespace hp
