// What every catch does to the view and the player: the threat's own camera takes over (with its
// listener), the player's body is swapped for the caught pose, and every player script stops.
#pragma once

namespace hp {

class Engine;
class GameObject;

// `threatRoot` holds the caught camera on itself or among its active descendants.
void switchToCaughtCamera(GameObject& threatRoot, GameObject& player);
// Hides the throwing hand; logs "Hand cant be found" when the level has none.
void hideThrowingHand(Engine& engine);

}  // namespace hp
