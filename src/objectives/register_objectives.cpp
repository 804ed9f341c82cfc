#include "objectives/register_objectives.h"

#include "objectives/custom_events_script.h"
#include "platform/core/reflect.h"

namespace hp {

void registerObjectivesScripts(Registry& registry) {
    registry.add<CustomEventsScript>("CustomEventsScript");
}

}  // namespace hp
