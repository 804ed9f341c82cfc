#include "level/register_level.h"

#include "platform/core/reflect.h"

namespace hp {

void registerLevelScripts(Registry& registry) { (void)registry; }

}  // namespace hp
