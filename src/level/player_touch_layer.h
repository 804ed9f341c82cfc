// The player's touch-control layer: the movement pad held by the first-person controller. The level's
// ends and the HUD's control switches reset and disable it.
#pragma once

namespace hp {

class GameObject;
class TouchPad;

// The pad, or nullptr when the player (or its controller, or the pad) is missing.
TouchPad* playerTouchLayer(GameObject* player);
// Zeroes the pad's axes, then switches it off.
void resetAndDisableTouchLayer(GameObject* player);
void disableTouchLayer(GameObject* player);
void enableTouchLayer(GameObject* player);

}  // namespace hp
