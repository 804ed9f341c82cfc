// A zone that gathers the objects whose names contain "D_" (pushed boxes and the like) and fires its
// list on every entry after which it holds the required number of them (and of the scene-filled cars).
// Leaving never fires anything.
#pragma once

#include <string>
#include <vector>

#include "platform/core/event_list.h"
#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class DynamicObjectsZone : public Script {
  public:
    using TriggerEvents = EventList;

    std::vector<Ref<GameObject>> crates;  // "D_" objects inside (may start with scene content)
    std::vector<Ref<GameObject>> cars;    // filled by the scene only
    int Requiredcrates = 0;
    int requiredCars = 0;
    TriggerEvents TriggerEnterEvents;

    void AddCrates(Collider& col);
    void RemoveCrates(Collider& col);
    void CheckZoneRequirements();

    void onTriggerEnter(Collider& other) override;
    void onTriggerLeave(Collider& other) override;

    static void reflect(ClassBuilder<DynamicObjectsZone>& c);
};

// Names of the objects the zone gathers contain this, anywhere.
bool isDynamicObjectName(const std::string& name);

}  // namespace hp
