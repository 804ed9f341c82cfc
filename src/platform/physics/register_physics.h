// Registers the physics components with the reflection registry, so scenes can carry them.
#pragma once

namespace hp {

class Registry;

void registerPhysicsTypes(Registry& registry);

}  // namespace hp
