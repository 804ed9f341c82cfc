// A place crates are brought to: a trigger volume that counts the "MoneyCrate" objects inside. When the
// count reaches its goal the crates become children of the drop location and its event lists fire.
// Each crate counts toward one delivery here: a delivery is made of crates that have not counted here
// before, so a delivered crate pushed out and back in (or swapped for another) delivers nothing again.
#pragma once

#include <vector>

#include "platform/core/event_list.h"
#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class DropLocationScript : public Script {
  public:
    using TriggerEvents = EventList;

    int goalNumberCrates = 3;
    // The level manager's objective count at which the second list fires.
    int gameManagerObjectiveNumberToInvokeCertainEvents = 999;
    int currentNumberCrates = 0;
    TriggerEvents ConditionFullfilledEvents;
    TriggerEvents GameManagerObjectivesFulfilledEvents;
    std::vector<Ref<GameObject>> list;       // the crates inside, in order of entry
    std::vector<Ref<GameObject>> delivered;  // the crates that have counted toward a delivery here

    // The delivery: take the crates over, fire the lists; ends at the end of the frame.
    Sequence DoNecessaryThings();

    void onTriggerEnter(Collider& other) override;
    void onTriggerLeave(Collider& other) override;

    static void reflect(ClassBuilder<DropLocationScript>& c);

  private:
    bool wasDelivered(const GameObject& crate) const;
};

}  // namespace hp
