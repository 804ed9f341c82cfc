// A threat's sight volume (on its child "SightCollider"): an unhidden player walking in is caught, and
// so is a player who stops hiding while inside it.
// The view cuts to the threat's camera, the player freezes, the level manager hears of the catch, and
// the threat keeps chasing the frozen player every frame until the game is paused.
#pragma once

#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class PlayerDetected : public Script {
  public:
    bool detected = false;  // spent: this volume has caught the player

    // The caught camera switch, given the player object.
    void ChangeCam(GameObject* player);
    Sequence RepeatedDetectedCall();

    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerLeave(Collider& other) override;

    static void reflect(ClassBuilder<PlayerDetected>& c);

  private:
    GameObject& threatRoot() const;
    // The catch of a player seen in the volume (not hidden).
    void caught(GameObject& player);
    bool gameEnded() const;
    bool hiddenInside_ = false;  // the player is in the volume, hiding
};

// A debugging aid with no effect on play: logs the angle between the player's and its own position.
class RaycastEnemy : public Script {
  public:
    float distance = 2;

    void onUpdate() override;

    static void reflect(ClassBuilder<RaycastEnemy>& c);
};

}  // namespace hp
