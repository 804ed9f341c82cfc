/*
 * Adds six component types to the caller's registry, each under a string equal to its class name;
 * nothing is kept here, so each registry needs its own call.
 */
#include "platform/physics/register_physics.h"

#include "platform/core/reflect.h"
#include "platform/physics/area2d.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace hp {

void registerPhysicsTypes(Registry& registry) {
    registry.add<BoxCollider>("BoxCollider");
    registry.add<SphereCollider>("SphereCollider");
    registry.add<CapsuleCollider>("CapsuleCollider");
    registry.add<CharacterController>("CharacterController");
    registry.add<Rigidbody>("Rigidbody");
    registry.add<Area2D>("Area2D");
}

}  // namespace hp
