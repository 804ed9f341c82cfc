/*
 * Ties the world scripts' classes to the names under which they are created from scene data.
 */
#include "world/register_world.h"

#include "platform/core/reflect.h"
#include "world/auto_type.h"
#include "world/cutscene_manager.h"
#include "world/environment_animator.h"
#include "world/gui_manager.h"
#include "world/light_effects.h"
#include "world/object_effects.h"
#include "world/trigger_effects.h"

namespace hp {

// The string is the lookup key, spelled exactly like the class, lower-case first letters included.
// Changing one breaks the scenes that use it, while renaming only the class does not. A new script
// of this folder needs its own line here.
void registerWorldScripts(Registry& registry) {
    registry.add<EnvironmentAnimator>("EnvironmentAnimator");
    registry.add<CutSceneManager_New>("CutSceneManager_New");
    registry.add<AutoType>("AutoType");
    registry.add<GUIManager>("GUIManager");
    registry.add<lerpedLight>("lerpedLight");
    registry.add<distortedLight>("distortedLight");
    registry.add<fanRotate>("fanRotate");
    registry.add<CamRotat>("CamRotat");
    registry.add<DestroyAfter>("DestroyAfter");
    registry.add<animSpeed>("animSpeed");
    registry.add<setActiveOnAwake>("setActiveOnAwake");
    registry.add<setActiveOnTriggerEnter>("setActiveOnTriggerEnter");
    registry.add<destroyOnTriggerEnter>("destroyOnTriggerEnter");
    registry.add<setParentOnTriggerEnter>("setParentOnTriggerEnter");
    registry.add<playAnimationOnTriggerEnter>("playAnimationOnTriggerEnter");
    registry.add<toggleFloorLights>("toggleFloorLights");
}

}  // namespace hp
