#include "props/register_props.h"

#include "platform/core/reflect.h"
#include "props/grim_player_health.h"

namespace hp {

void registerPropsScripts(Registry& registry) {
    registry.add<Grim_PlayerHealth>("Grim_PlayerHealth");
}

}  // namespace hp
