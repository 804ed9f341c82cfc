// The physics queries scripts use: ray casts, sphere casts and overlaps with layer masks.
// Reach it from a component with `physicsOf(engine())`.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/collision.h"

namespace hp {

class Engine;
class PhysicsSystem;

// Every layer but "Ignore Raycast" (2), the usual mask of a ray.
inline constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);
inline constexpr std::uint32_t kAllLayers = 0xffffffffu;
inline constexpr float kUnlimitedDistance = std::numeric_limits<float>::infinity();

class Physics {
  public:
    explicit Physics(PhysicsSystem& system) : system_(&system) {}

    // Closest hit along the ray. Colliders that contain the origin are not hit; triggers only when
    // `hitTriggers` is true.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance = kUnlimitedDistance,
                                      std::uint32_t layerMask = kDefaultRaycastLayers,
                                      bool hitTriggers = false) const;
    // Closest hit of a sphere swept along the direction; colliders it overlaps at the start are skipped.
    std::optional<RaycastHit> sphereCast(Vec3 origin, float radius, Vec3 direction,
                                         float maxDistance = kUnlimitedDistance,
                                         std::uint32_t layerMask = kDefaultRaycastLayers,
                                         bool hitTriggers = false) const;
    // Colliders touching the sphere.
    std::vector<Collider*> overlapSphere(Vec3 centre, float radius, std::uint32_t layerMask = kAllLayers,
                                         bool hitTriggers = false) const;

    Vec3 gravity() const;
    void setGravity(Vec3 g);
    // Whether colliders on these two layers touch (all pairs do by default).
    void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);

  private:
    PhysicsSystem* system_;
};

// The engine's physics queries. Throws std::logic_error when the engine has no PhysicsSystem.
Physics& physicsOf(Engine& engine);

}  // namespace hp
