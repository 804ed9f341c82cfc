#include "player/register_player.h"

#include "platform/core/reflect.h"
#include "player/first_person_controller.h"
#include "player/head_bob.h"
#include "player/throw_button_script.h"

namespace hp {

void registerPlayerScripts(Registry& registry) {
    registry.add<FirstPersonController>("FirstPersonController");
    registry.add<Grim_HeadBob>("Grim_HeadBob");
}

}  // namespace hp
