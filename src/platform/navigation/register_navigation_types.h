#pragma once

namespace hp {

class Registry;

// Registers the navigation components (NavMeshAgent, NavMeshModifier) for scenes and calls by name.
void registerNavigationTypes(Registry& registry);

}  // namespace hp
