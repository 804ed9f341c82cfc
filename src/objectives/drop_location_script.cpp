/*
 * Counts tagged crates in and out and makes a delivery when an entry brings the count exactly to
 * the goal. list holds what is inside now and delivered what has already counted; leaving shortens
 * the first but not the second, which is how a returning crate is recognised.
 */
#include "objectives/drop_location_script.h"

#include <algorithm>
#include <string>

#include "common/names.h"
#include "level/game_manager.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"

namespace hp {

namespace {
std::string countText(const DropLocationScript& drop) {
    return std::to_string(drop.currentNumberCrates) + "/" + std::to_string(drop.goalNumberCrates);
}
}  // namespace

void DropLocationScript::onTriggerEnter(Collider& other) {
    GameObject& crate = other.gameObject();
    if (!crate.compareTag(names::kMoneyCrateTag)) return;
    ++currentNumberCrates;
    list.emplace_back(&crate);
    engine().log().info("Crate " + crate.name() + " entered " + gameObject().name() + " (" +
                        countText(*this) + ")");
    // Only an entry can pass this test. With a goal of 3, the third crate gets through, a fourth
    // makes 4 and does not, and going back to 3 by a crate leaving delivers nothing.
    if (currentNumberCrates != goalNumberCrates) return;
    // A delivery is made of crates that have not counted here before.
    const bool allNew = std::none_of(list.begin(), list.end(), [&](const Ref<GameObject>& r) {
        return r.get() && wasDelivered(*r.get());
    });
    if (!allNew) {
        engine().log().info("Drop location " + gameObject().name() +
                            ": a crate inside was delivered here already; no delivery");
        return;
    }
    DoNecessaryThings();
}

bool DropLocationScript::wasDelivered(const GameObject& crate) const {
    // Compares object identity, not names, so two crates with the same name are told apart.
    return std::any_of(delivered.begin(), delivered.end(),
                       [&](const Ref<GameObject>& r) { return r.get() == &crate; });
}

void DropLocationScript::onTriggerLeave(Collider& other) {
    GameObject& crate = other.gameObject();
    if (!crate.compareTag(names::kMoneyCrateTag)) return;
    --currentNumberCrates;
    auto it =
        std::find_if(list.begin(), list.end(), [&](const Ref<GameObject>& r) { return r.get() == &crate; });
    if (it != list.end()) list.erase(it);
    engine().log().info("Crate " + crate.name() + " left " + gameObject().name() + " (" + countText(*this) +
                        ")");
}

Sequence DropLocationScript::DoNecessaryThings() {
    for (auto& entry : list)
        if (GameObject* crate = entry.get()) {
            crate->setParent(&gameObject(), true);
            if (!wasDelivered(*crate)) delivered.push_back(entry);
        }
    ConditionFullfilledEvents.invoke();
    // Read after the first list has run, so objectives which that list completes at once are
    // included. The count must equal the set number; being past it does not fire the second list.
    if (GameManager* manager = gameManagerOf(engine()))
        if (manager->noOfObjectivesDone == gameManagerObjectiveNumberToInvokeCertainEvents)
            GameManagerObjectivesFulfilledEvents.invoke();
    co_await endOfFrame();
}

void DropLocationScript::reflect(ClassBuilder<DropLocationScript>& c) {
    c.field("goalNumberCrates", &DropLocationScript::goalNumberCrates)
        .field("gameManagerObjectiveNumberToInvokeCertainEvents",
               &DropLocationScript::gameManagerObjectiveNumberToInvokeCertainEvents)
        .field("currentNumberCrates", &DropLocationScript::currentNumberCrates)
        .field("ConditionFullfilledEvents", &DropLocationScript::ConditionFullfilledEvents)
        .field("GameManagerObjectivesFulfilledEvents",
               &DropLocationScript::GameManagerObjectivesFulfilledEvents)
        .field("list", &DropLocationScript::list)
        .field("delivered", &DropLocationScript::delivered);
}

}  // namespace hp
