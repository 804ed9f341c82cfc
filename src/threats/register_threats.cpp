#include "threats/register_threats.h"

#include "platform/core/reflect.h"

namespace hp {

void registerThreatsScripts(Registry& registry) { (void)registry; }

}  // namespace hp
