/*
 * Binds the player's script classes to the strings the registry knows them by, then passes the
 * same registry on for the action scripts, so one call covers both groups. Each string is written
 * by hand beside its class, and renaming the class does not change it.
 */
#include "player/register_player.h"

#include "platform/core/reflect.h"
#include "player/first_person_controller.h"
#include "player/grim_dynamic_object.h"
#include "player/grim_footsteps.h"
#include "player/grim_key_manager.h"
#include "player/grim_peak.h"
#include "player/grim_stamina.h"
#include "player/grim_ui_fade.h"
#include "player/grim_ui_text_manager.h"
#include "player/head_bob.h"
#include "player/register_player_actions.h"
#include "player/throw_button_script.h"

namespace hp {

void registerPlayerScripts(Registry& registry) {
    registry.add<FirstPersonController>("FirstPersonController");
    registry.add<Grim_HeadBob>("Grim_HeadBob");
    registry.add<Grim_Footsteps>("Grim_Footsteps");
    registry.add<Grim_Stamina>("Grim_Stamina");
    // The player-side props the threats and doors work with.
    registry.add<Grim_UIFade>("Grim_UIFade");
    registry.add<Grim_DynamicObject>("Grim_DynamicObject");
    registry.add<Grim_KeyManager>("Grim_KeyManager");
    registry.add<Grim_UITextManager>("Grim_UITextManager");
    registry.add<Grim_Peak>("Grim_Peak");
    // Without this call the throwing, radar and interaction scripts would be absent from the
    // registry after this function.
    registerPlayerActionScripts(registry);
}

}  // namespace hp
