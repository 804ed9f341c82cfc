#include "player/register_player.h"

#include "platform/core/reflect.h"
#include "player/first_person_controller.h"
#include "player/grim_footsteps.h"
#include "player/grim_stamina.h"
#include "player/head_bob.h"
#include "player/register_player_actions.h"
#include "player/throw_button_script.h"

namespace hp {

void registerPlayerScripts(Registry& registry) {
    registry.add<FirstPersonController>("FirstPersonController");
    registry.add<Grim_HeadBob>("Grim_HeadBob");
    registry.add<Grim_Footsteps>("Grim_Footsteps");
    registry.add<Grim_Stamina>("Grim_Stamina");
    registerPlayerActionScripts(registry);
}

}  // namespace hp
