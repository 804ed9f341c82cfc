// Navmesh geometry handed over by the physics module: its static solid colliders (boxes as they are,
// spheres and capsules as their boxes), walkable ones as floors. Pass physicsGeometrySource() to
// NavigationSystem in an engine that runs a PhysicsSystem.
#pragma once

#include "platform/navigation/navigation_system.h"

namespace hp {

// Adds the physics module's static geometry, minus colliders on agents and under a NavMeshModifier
// that leaves them out. Without a PhysicsSystem in the engine it reads the scene's box colliders instead
// (collectSceneGeometry).
void collectPhysicsGeometry(Engine& engine, NavGeometry& geometry);

inline NavGeometrySource physicsGeometrySource() {
    return collectPhysicsGeometry;
}

}  // namespace hp
