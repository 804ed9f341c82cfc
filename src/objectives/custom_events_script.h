// The objective event hub: what this level does when the player picks up a key, a lock pick or another
// item, knocks out a guard, breaks a security camera, or reaches a certain objective count. The level
// designer fills the lists; the level manager and the thrown-object impacts invoke them.
#pragma once

#include "platform/core/event_list.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class CustomEventsScript : public Script {
  public:
    using TriggerEvents = EventList;

    TriggerEvents KeyPickedEvents;
    TriggerEvents LockPickedEvents;
    TriggerEvents OtherObjectPickedEvents;  // "Cube" and "OtherInteractable" pickups
    TriggerEvents OtherEvents;              // a guard knocked out by a stone
    TriggerEvents CamDestroyedEvents;       // a security camera broken by a stone
    TriggerEvents CertainNumberOfObjectivesCompletedEvents;

    void InvokeKeyPickedEvents();
    void InvokeLockPickedEvents();
    void InvokeOtherObjectPickedEvents();
    void InvokeOtherEvents();
    void InvokeCameraDestroyedEvents();
    void InvokeCertainNumberOfObjectivesCompletedEvents();

    static void reflect(ClassBuilder<CustomEventsScript>& c);

  private:
    void invoke(const TriggerEvents& list, const char* what);
};

}  // namespace hp
