/*
 * Registers the objectives scripts under names equal to their class names; the string is the key
 * each script is registered by, so changing one breaks whatever asks the registry for the script
 * by that name.
 */
#include "objectives/register_objectives.h"

#include "objectives/change_level_description.h"
#include "objectives/custom_events_script.h"
#include "objectives/custom_trigger_action_script.h"
#include "objectives/drop_location_script.h"
#include "objectives/dynamic_objects_zone.h"
#include "platform/core/reflect.h"

namespace hp {

void registerObjectivesScripts(Registry& registry) {
    registry.add<CustomEventsScript>("CustomEventsScript");
    registry.add<DropLocationScript>("DropLocationScript");
    registry.add<CustomTriggerActionScript>("CustomTriggerActionScript");
    registry.add<DynamicObjectsZone>("DynamicObjectsZone");
    registry.add<ChangeLevelDescription>("ChangeLevelDescription");
}

}  // namespace hp
