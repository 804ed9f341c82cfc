/*
 * Adds the action scripts to the registry it is given, one line for each class with the string it
 * is registered under. It keeps no state of its own and is called at the end of
 * registerPlayerScripts. A new script needs its header included above and a line here.
 */
#include "player/register_player_actions.h"

#include "platform/core/reflect.h"
#include "player/capture_screen.h"
#include "player/grim_broke_camera.h"
#include "player/grim_examine_rotation.h"
#include "player/grim_food.h"
#include "player/grim_interact_object.h"
#include "player/grim_playable_audio.h"
#include "player/grim_raycast_manager.h"
#include "player/grim_simple_inventory.h"
#include "player/grim_with_emission.h"
#include "player/hand_behaviours.h"
#include "player/hud_buttons.h"
#include "player/make_throw_interactable.h"
#include "player/radar.h"
#include "player/throw_button_script.h"
#include "player/throwable_object_script.h"
#include "player/throwing_script.h"
#include "player/zabardasti_crouch.h"

namespace hp {

void registerPlayerActionScripts(Registry& registry) {
    registry.add<Grim_RaycastManager>("Grim_RaycastManager");
    registry.add<Grim_WithEmission>("Grim_WithEmission");
    registry.add<Grim_InteractObject>("Grim_InteractObject");
    registry.add<Grim_Key>("Grim_Key");
    registry.add<Grim_Note>("Grim_Note");
    registry.add<Grim_WithNoEmission>("Grim_WithNoEmission");
    registry.add<Grim_ExamineRotation>("Grim_ExamineRotation");
    registry.add<Grim_Food>("Grim_Food");
    registry.add<Grim_PlayableAudio>("Grim_PlayableAudio");
    registry.add<Grim_SimpleInventory>("Grim_SimpleInventory");
    registry.add<MakeThrowInteractable>("MakeThrowInteractable");
    // The next three lines serve one throw: the button sets isThrowing on the arm, the arm clones
    // the throwable, and the thrown object's script judges what it hits.
    registry.add<ThrowButtonScript>("ThrowButtonScript");
    registry.add<ThrowingScript>("ThrowingScript");
    registry.add<ThrowableObjectScript>("ThrowableObjectScript");
    // This class and the two after it come from player/radar.h. The string keeps the lower-case
    // first letter of the class.
    registry.add<miniCameraScript>("miniCameraScript");
    registry.add<Radar>("Radar");
    // This is the plain keyboard mover; the first-person controller has its own entry in
    // registerPlayerScripts.
    registry.add<Player>("Player");
    registry.add<SwayWeapon>("SwayWeapon");
    registry.add<Grim_StabilizeKickback>("Grim_StabilizeKickback");
    registry.add<Grim_ArmsSelector>("Grim_ArmsSelector");
    registry.add<Grim_DisableDummyMesh>("Grim_DisableDummyMesh");
    registry.add<RunningButtonScript>("RunningButtonScript");
    registry.add<HideForSecondsScript>("HideForSecondsScript");
    registry.add<Grim_OpenLinkOnClick>("Grim_OpenLinkOnClick");
    registry.add<ZabardastiCrouch>("ZabardastiCrouch");
    registry.add<CaptureScreen>("CaptureScreen");
    registry.add<Grim_BrokeCamera>("Grim_BrokeCamera");
}

}  // namespace hp
