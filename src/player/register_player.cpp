#include "player/register_player.h"

#include "platform/core/reflect.h"

namespace hp {

void registerPlayerScripts(Registry& registry) { (void)registry; }

}  // namespace hp
