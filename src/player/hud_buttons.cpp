/*
 * Button events arrive through the registered ops and either pass straight to the player's
 * controller or start a named sequence, which lets the waiting happen across frames without
 * blocking.
 */
#include "player/hud_buttons.h"

#include "common/names.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/host/services_system.h"
#include "platform/ui/ui_button.h"
#include "player/first_person_controller.h"

namespace hp {

void RunningButtonScript::onStart() {
    if (GameObject* p = engine().find(names::kPlayer))
        player = Ref<FirstPersonController>(p->getComponent<FirstPersonController>());
}

void RunningButtonScript::OnRunButtonDown() {
    // With no controller found at start, presses and releases are ignored.
    if (auto* fpc = player.get()) fpc->SetRunButton(true);
}

void RunningButtonScript::OnRunButtonUp() {
    if (auto* fpc = player.get()) fpc->SetRunButton(false);
}

void RunningButtonScript::reflect(ClassBuilder<RunningButtonScript>& c) {
    c.field("player", &RunningButtonScript::player)
        .op("OnRunButtonDown", &RunningButtonScript::OnRunButtonDown)
        .op("OnRunButtonUp", &RunningButtonScript::OnRunButtonUp);
}

void HideForSecondsScript::HideObjectCaller() {
    startSequence("HideObject", HideObject());
}

Sequence HideForSecondsScript::HideObject() {
    // Only interactable changes, so the object itself stays active while it rests.
    if (auto* b = gameObject().getComponent<UiButton>()) b->interactable = false;
    co_await waitSeconds(noOfSeconds);
    // The button is looked up again because the pointer from before the wait may no longer be
    // valid.
    if (auto* b = gameObject().getComponent<UiButton>()) b->interactable = true;
}

void Grim_OpenLinkOnClick::StartLink() {
    startSequence("OpenURL", OpenURL());
}

Sequence Grim_OpenLinkOnClick::OpenURL() {
    // A delay of zero skips the wait altogether, so the page opens without suspending the
    // sequence.
    if (Delay != 0) co_await waitSeconds(Delay);
    services(*this).app().webPages().openUrl(URL);
}

}  // namespace hp
