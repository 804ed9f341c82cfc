/*
 * Keeps a list of the matching objects inside the zone and invokes its events when an arrival
 * makes the numbers right. Both trigger handlers filter by name first; AddCrates then checks the
 * requirements, while RemoveCrates does not.
 */
#include "objectives/dynamic_objects_zone.h"

#include <algorithm>
#include <string>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"

namespace hp {

bool isDynamicObjectName(const std::string& name) {
    // Matches anywhere in the name and by case: "D_Box" and "OLD_Box" pass, "d_box" does not.
    return name.find("D_") != std::string::npos;
}

void DynamicObjectsZone::onTriggerEnter(Collider& other) {
    if (isDynamicObjectName(other.gameObject().name())) AddCrates(other);
}

void DynamicObjectsZone::onTriggerLeave(Collider& other) {
    if (isDynamicObjectName(other.gameObject().name())) RemoveCrates(other);
}

void DynamicObjectsZone::AddCrates(Collider& col) {
    crates.emplace_back(&col.gameObject());
    CheckZoneRequirements();
}

void DynamicObjectsZone::RemoveCrates(Collider& col) {
    GameObject& obj = col.gameObject();
    engine().log().info(obj.name() + " left " + gameObject().name());
    auto it =
        std::find_if(crates.begin(), crates.end(), [&](const Ref<GameObject>& r) { return r.get() == &obj; });
    if (it != crates.end()) crates.erase(it);
}

void DynamicObjectsZone::CheckZoneRequirements() {
    // Both counts must be equal, not just reached: with Requiredcrates at 2, the second crate can
    // fire the events but a third cannot.
    if (static_cast<int>(crates.size()) == Requiredcrates && static_cast<int>(cars.size()) == requiredCars)
        TriggerEnterEvents.invoke();
}

void DynamicObjectsZone::reflect(ClassBuilder<DynamicObjectsZone>& c) {
    c.field("crates", &DynamicObjectsZone::crates)
        .field("cars", &DynamicObjectsZone::cars)
        .field("Requiredcrates", &DynamicObjectsZone::Requiredcrates)
        .field("requiredCars", &DynamicObjectsZone::requiredCars)
        .field("TriggerEnterEvents", &DynamicObjectsZone::TriggerEnterEvents)
        .op("CheckZoneRequirements", &DynamicObjectsZone::CheckZoneRequirements);
}

}  // namespace hp
