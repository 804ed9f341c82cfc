#include "objectives/register_objectives.h"

#include "platform/core/reflect.h"

namespace hp {

void registerObjectivesScripts(Registry& registry) { (void)registry; }

}  // namespace hp
