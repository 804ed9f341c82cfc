// A thrown stone or egg. Each time it touches something it decides what the hit means: a stone on a
// teacher gives the player away, on a guard knocks the guard out, on a student or a security camera
// counts an objective; an egg on a student marks the student as egged and counts. Every touch makes a
// sound, and the thrown object goes away shortly after (2 s for a stone, 0.2 s for an egg).
#pragma once

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class ThrowableObjectScript : public Script {
  public:
    bool isStone = true;

    void onCollisionEnter(const Collision& collision) override;
    Sequence DestroyAfterBounce(float time);
    Sequence GotCaught(Ref<GameObject> Enemy);

    static void reflect(ClassBuilder<ThrowableObjectScript>& c) {
        c.field("isStone", &ThrowableObjectScript::isStone);
    }

  private:
    void stoneHit(const Collision& collision);
    void eggHit(const Collision& collision);
    void sound(std::string_view clip);
    void silence(GameObject& target, Collider& hitCollider);
};

}  // namespace hp
