/*
 * Ties the threat scripts to the names they go by in a Registry: one call adds the listed types,
 * each under a string equal to its class name. The includes bring in the class definitions that
 * the template calls are given.
 */
#include "threats/register_threats.h"

#include "platform/core/reflect.h"
#include "threats/detention_teacher.h"
#include "threats/extras.h"
#include "threats/grim_enemy.h"
#include "threats/grim_hiding.h"
#include "threats/player_detected.h"
#include "threats/security_camera.h"
#include "threats/shower_person.h"
#include "threats/sight_display.h"

namespace hp {

// The compiler does not tie the strings to the types: renaming a class leaves its string as it
// was, and a new threat script has to be added to this list by hand.
void registerThreatsScripts(Registry& registry) {
    registry.add<PlayerDetected>("PlayerDetected");
    registry.add<RaycastEnemy>("RaycastEnemy");
    registry.add<Grim_Enemy>("Grim_Enemy");
    registry.add<Grim_Billboard>("Grim_Billboard");
    registry.add<GoToNextPoint>("GoToNextPoint");
    registry.add<DetentionTeacherCustomScript>("DetentionTeacherCustomScript");
    registry.add<PlayerDetectedDetention>("PlayerDetectedDetention");
    registry.add<ShowerPersonCustomScript>("ShowerPersonCustomScript");
    registry.add<Grim_SecurityCamera>("Grim_SecurityCamera");
    registry.add<CustomCameraCounter>("CustomCameraCounter");
    registry.add<Grim_SecurityMonitor>("Grim_SecurityMonitor");
    registry.add<ExtrasScript>("ExtrasScript");
    registry.add<ExtraStudentsWalking>("ExtraStudentsWalking");
    registry.add<ExtraStudentsWalk>("ExtraStudentsWalk");
    registry.add<GetHitAnimation>("GetHitAnimation");
    registry.add<Grim_Hiding>("Grim_Hiding");
    registry.add<Grim_HidingZone>("Grim_HidingZone");
    registry.add<SightDisplay>("SightDisplay");
}

}  // namespace hp
