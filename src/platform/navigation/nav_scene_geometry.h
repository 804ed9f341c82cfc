// Where a scene's navmesh comes from: its static box colliders. Colliders marked `walkable` are floors;
// every other solid one is an obstacle. Colliders that move (on an object with a rigid body, or with a
// NavMeshAgent, in the object or its ancestors), triggers, switched-off colliders and anything under a
// NavMeshModifier that asks to be left out are not part of the navmesh.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/navigation/nav_geometry.h"

namespace hp {

class Engine;
class GameObject;

// Leaves its object and everything under it out of the navmesh (doors that swing, props that get moved).
class NavMeshModifier : public Component {
  public:
    bool ignoreFromBuild = true;

    static void reflect(ClassBuilder<NavMeshModifier>& c) {
        c.field("ignoreFromBuild", &NavMeshModifier::ignoreFromBuild);
    }
};

// True when the object or an ancestor carries a NavMeshAgent (characters' own colliders walk with them)
// or a NavMeshModifier that leaves it out of the build.
bool leftOutOfNavMesh(const GameObject& object);

// Adds the active scene's static box colliders to `geometry`. Colliders are read by their registered
// fields ("size", "center", "isTrigger", "walkable"), so any module's BoxCollider serves. A collider with a
// bad size is skipped with a warning in the developer log.
void collectSceneGeometry(Engine& engine, NavGeometry& geometry);

}  // namespace hp
