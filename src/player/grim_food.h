// Food the player can eat with the interact button: harmful food hurts, good food heals by `value`
// and is only edible while the player is hurt (the raycast does the eating).
#pragma once

#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class Grim_InteractObject;
class Grim_PlayerHealth;

class Grim_Food : public Script {
  public:
    bool Harmful = false;
    float value = 0;
    std::vector<std::string> Sounds;  // eating sounds, one at random
    float SoundVolume = 1;
    Ref<Grim_InteractObject> interactScript;
    Ref<Grim_PlayerHealth> healthScript;
    Ref<GameObject> Player;

    void onStart() override;
    void onUpdate() override;

    static void reflect(ClassBuilder<Grim_Food>& c);
};

}  // namespace hp
