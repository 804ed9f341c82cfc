/*
 * Makes the prop scripts known to the registry, each under a string equal to its class name.
 */
#include "props/register_props.h"

#include "platform/core/reflect.h"
#include "props/grim_digital_camera.h"
#include "props/grim_flashlight.h"
#include "props/grim_mouse_zoom.h"
#include "props/grim_pause_manager.h"
#include "props/grim_player_health.h"
#include "props/grim_switchable_lamp.h"
#include "props/screen_effects.h"

namespace hp {

// The strings are separate from the types, so renaming a class does not rename its entry. The
// digital camera and screen effects headers supply two scripts each, and each needs its own line.
void registerPropsScripts(Registry& registry) {
    registry.add<Grim_PlayerHealth>("Grim_PlayerHealth");
    registry.add<Grim_Flashlight>("Grim_Flashlight");
    registry.add<Grim_DigitalCamera>("Grim_DigitalCamera");
    registry.add<Grim_DigitalCameraZoom>("Grim_DigitalCameraZoom");
    registry.add<Grim_PauseManager>("Grim_PauseManager");
    registry.add<Grim_MouseZoom>("Grim_MouseZoom");
    registry.add<Grim_SwitchableLamp>("Grim_SwitchableLamp");
    registry.add<Grim_BlurEffect>("Grim_BlurEffect");
    registry.add<Grim_GlitchEffect>("Grim_GlitchEffect");
}

}  // namespace hp
