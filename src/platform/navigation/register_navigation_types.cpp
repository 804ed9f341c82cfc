/*
 * Adds the two navigation component classes to the registry, each under its own C++ class name.
 */
#include "platform/navigation/register_navigation_types.h"

#include "platform/core/reflect.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_scene_geometry.h"

namespace hp {

void registerNavigationTypes(Registry& registry) {
    registry.add<NavMeshAgent>("NavMeshAgent");
    registry.add<NavMeshModifier>("NavMeshModifier");
}

}  // namespace hp
