/*
 * Reaches the touch pad through the player's first-person controller; the three switches do
 * nothing when the player, the controller or the pad is missing.
 */
#include "level/player_touch_layer.h"

#include "platform/core/game_object.h"
#include "platform/ui/touch_pad.h"
#include "player/first_person_controller.h"

namespace hp {

TouchPad* playerTouchLayer(GameObject* player) {
    if (!player) return nullptr;
    auto* controller = player->getComponent<FirstPersonController>();
    return controller ? controller->tc.get() : nullptr;
}

// Unlike disableTouchLayer, this also resets the pad, before disabling it.
void resetAndDisableTouchLayer(GameObject* player) {
    if (TouchPad* pad = playerTouchLayer(player)) {
        pad->reset();
        pad->disable();
    }
}

void disableTouchLayer(GameObject* player) {
    if (TouchPad* pad = playerTouchLayer(player)) pad->disable();
}

void enableTouchLayer(GameObject* player) {
    if (TouchPad* pad = playerTouchLayer(player)) pad->enable();
}

}  // namespace hp
