// The stamina reserve: running spends it, anything else refills it, and an empty reserve takes the right
// to run away until it is back to 20 (and only on ground that allows running). Shows the reserve on the
// HUD bar "_Stamina", fading the bar in while the player runs, and breathes harder when it runs low.
#pragma once

#include <string>

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class AudioSource;
class FirstPersonController;

class Grim_Stamina : public Script {
  public:
    static constexpr float kFull = 100;
    static constexpr float kRunAgainAt = 20;

    float speedDecrease = 10;  // per second of running
    float speedIncrease = 10;  // per second otherwise
    float stamina = kFull;
    Ref<GameObject> BarRect;
    Ref<FirstPersonController> Player;
    bool busy = false;
    std::string BreathSound;
    Ref<AudioSource> Breath_AudioSource;

    void Busy(bool value) { busy = value; }

    void onStart() override;
    void onUpdate() override;

    static void reflect(ClassBuilder<Grim_Stamina>& c);
};

}  // namespace hp
