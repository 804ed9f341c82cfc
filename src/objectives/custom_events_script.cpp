/*
 * Turns named calls into event lists: each public Invoke method passes its own list and a log
 * message to the private invoke, which does the work. No state is kept between calls, so a
 * repeated call invokes the same list again; a caller that wants something to happen once must see
 * to that itself.
 */
#include "objectives/custom_events_script.h"

#include "platform/core/engine.h"

namespace hp {

// The message is logged before the list runs, so in the log it comes ahead of anything the list's
// own targets write.
void CustomEventsScript::invoke(const TriggerEvents& list, const char* what) {
    engine().log().info(what);
    list.invoke();
}

void CustomEventsScript::InvokeKeyPickedEvents() {
    invoke(KeyPickedEvents, "KeyPickedEvents invoked");
}
void CustomEventsScript::InvokeLockPickedEvents() {
    invoke(LockPickedEvents, "LockPickedEvents invoked");
}
void CustomEventsScript::InvokeOtherObjectPickedEvents() {
    invoke(OtherObjectPickedEvents, "OtherObjectPickedEvents invoked");
}
void CustomEventsScript::InvokeOtherEvents() {
    invoke(OtherEvents, "OtherEvents invoked");
}
void CustomEventsScript::InvokeCameraDestroyedEvents() {
    invoke(CamDestroyedEvents, "CamDestroyedEvents invoked");
}
void CustomEventsScript::InvokeCertainNumberOfObjectivesCompletedEvents() {
    invoke(CertainNumberOfObjectivesCompletedEvents, "CertainNumberOfObjectivesCompletedEvents invoked");
}

// The camera pair is named unevenly: the op is "InvokeCameraDestroyedEvents" but its list is
// "CamDestroyedEvents", so the one cannot be derived from the other.
void CustomEventsScript::reflect(ClassBuilder<CustomEventsScript>& c) {
    c.field("KeyPickedEvents", &CustomEventsScript::KeyPickedEvents)
        .field("LockPickedEvents", &CustomEventsScript::LockPickedEvents)
        .field("OtherObjectPickedEvents", &CustomEventsScript::OtherObjectPickedEvents)
        .field("OtherEvents", &CustomEventsScript::OtherEvents)
        .field("CamDestroyedEvents", &CustomEventsScript::CamDestroyedEvents)
        .field("CertainNumberOfObjectivesCompletedEvents",
               &CustomEventsScript::CertainNumberOfObjectivesCompletedEvents)
        .op("InvokeKeyPickedEvents", &CustomEventsScript::InvokeKeyPickedEvents)
        .op("InvokeLockPickedEvents", &CustomEventsScript::InvokeLockPickedEvents)
        .op("InvokeOtherObjectPickedEvents", &CustomEventsScript::InvokeOtherObjectPickedEvents)
        .op("InvokeOtherEvents", &CustomEventsScript::InvokeOtherEvents)
        .op("InvokeCameraDestroyedEvents", &CustomEventsScript::InvokeCameraDestroyedEvents)
        .op("InvokeCertainNumberOfObjectivesCompletedEvents",
            &CustomEventsScript::InvokeCertainNumberOfObjectivesCompletedEvents);
}

}  // namespace hp
