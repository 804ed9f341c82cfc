// The person in the shower: busy (safe to pass, sight volume off, the safe image on the HUD) and looking
// out, in turns of 4 to 7 seconds with a HUD countdown, like the detention teacher but silent.
#pragma once

#include <string>

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"
#include "threats/phase_timer.h"

namespace hp {

class Animator;
class GameManager;

class ShowerPersonCustomScript : public Script {
  public:
    Ref<GameObject> lookTimerObject;
    Ref<GameObject> isSafeImageUI;
    float currentTimeValue = 0;
    Ref<GameObject> sightCollider;
    Ref<GameObject> sightColliderVisible;
    float minimumSleepTime = 4;
    float maximumSleepTime = 7;
    bool isBusy = false;
    Ref<GameManager> gm;
    Ref<Animator> anim;  // found, never used: the person's look does not change with the phase

    std::string getFormattedTime() const;
    Sequence startLooking();
    Sequence ShowerAgain();

    void onStart() override;
    void onUpdate() override;

    static void reflect(ClassBuilder<ShowerPersonCustomScript>& c);

  private:
    PhaseClock clock_;
};

}  // namespace hp
