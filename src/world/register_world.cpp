#include "world/register_world.h"

#include "platform/core/reflect.h"

namespace hp {

void registerWorldScripts(Registry& registry) { (void)registry; }

}  // namespace hp
