/*
 * Answers script queries by passing them to the backend world and turning body ids back into
 * colliders. Casts and overlaps flush the system first, then drop results whose body has no
 * collider. Gravity and layer settings go straight to the world.
 */
#include "platform/physics/physics.h"

#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"

namespace hp {

namespace {

std::optional<RaycastHit> toHit(PhysicsSystem& system, const std::optional<physics::Hit>& hit) {
    if (!hit) return std::nullopt;
    Collider* c = system.colliderOf(hit->body);
    if (!c) return std::nullopt;
    RaycastHit out;
    out.collider = c;
    out.rigidbody = c->attachedRigidbody();
    // A hit on a child collider reports the rigid body's object: a ray that meets a wheel under a
    // car's body gives the car.
    out.gameObject = out.rigidbody ? &out.rigidbody->gameObject() : &c->gameObject();
    out.point = hit->point;
    out.normal = hit->normal;
    out.distance = hit->distance;
    return out;
}

}  // namespace

std::optional<RaycastHit> Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                           std::uint32_t layerMask, bool hitTriggers) const {
    // Makes bodies for colliders enabled since the last flush, which the ray would otherwise miss.
    // Transform edits of colliders that already have bodies are not copied here; the physics step
    // does that.
    system_->flush();
    return toHit(*system_,
                 system_->world().raycast(origin, direction, maxDistance, {layerMask, hitTriggers}));
}

std::optional<RaycastHit> Physics::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                              std::uint32_t layerMask, bool hitTriggers) const {
    system_->flush();
    return toHit(*system_, system_->world().sphereCast(origin, radius, direction, maxDistance,
                                                       {layerMask, hitTriggers}));
}

std::vector<Collider*> Physics::overlapSphere(Vec3 centre, float radius, std::uint32_t layerMask,
                                              bool hitTriggers) const {
    system_->flush();
    std::vector<Collider*> out;
    for (physics::BodyId id : system_->world().overlapSphere(centre, radius, {layerMask, hitTriggers}))
        if (Collider* c = system_->colliderOf(id)) out.push_back(c);
    return out;
}

Vec3 Physics::gravity() const {
    return system_->world().gravity();
}
// PhysicsSystem::afterSceneLoad sets gravity again from the scene's settings or the default,
// replacing a value set here earlier.
void Physics::setGravity(Vec3 g) {
    system_->world().setGravity(g);
}

void Physics::ignoreLayerCollision(int layerA, int layerB, bool ignore) {
    // The world takes whether the layers collide, so the flag is inverted: ignore = true passes
    // false.
    system_->world().setLayersCollide(layerA, layerB, !ignore);
}

Physics& physicsOf(Engine& engine) {
    PhysicsSystem* s = engine.system<PhysicsSystem>();
    if (!s) throw std::logic_error("physics: this engine has no PhysicsSystem");
    return s->physics();
}

}  // namespace hp
