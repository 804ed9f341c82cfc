/*
 * Trigger events from colliders with the player tag switch the button's interactable flag on at
 * entry and off at exit; other colliders are ignored.
 */
#include "player/make_throw_interactable.h"

#include "common/names.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/ui/ui_button.h"

namespace hp {

void MakeThrowInteractable::setButton(bool on) {
    // A missing button object or component is tolerated, and the callers still write their log
    // line.
    if (GameObject* b = throwButton.get())
        if (auto* button = b->getComponent<UiButton>()) button->interactable = on;
}

void MakeThrowInteractable::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag(names::kPlayerTag)) return;
    setButton(true);
    engine().log().info("Entered throw area");
}

void MakeThrowInteractable::onTriggerLeave(Collider& other) {
    if (!other.gameObject().compareTag(names::kPlayerTag)) return;
    setButton(false);
    engine().log().info("Exitted throw area");
}

}  // namespace hp
