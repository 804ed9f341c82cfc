// The throwing arm under the player's camera: a requested throw queues the "Fire" clip, whose release
// event calls Throw(): a copy of the throwable leaves the hand with a push toward the aim point and can
// hit things from 0.1 s after it left; the hand shows the next stone a second later.
#pragma once

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class Animation;

class ThrowingScript : public Script {
  public:
    Ref<GameObject> aimImage;
    Ref<GameObject> objectInHand;
    Ref<GameObject> throwObjectPrefab;
    Ref<GameObject> objectStartPosition;
    Ref<GameObject> objectTargetPosition;
    float throwForce = 10;
    bool isThrowing = false;
    Ref<Animation> anim;

    void SetCastingImage();
    // An aim given up without a throw: the aiming square goes away again.
    void ClearCastingImage();
    void SetThrowButton(bool val) { isThrowing = val; }
    void Throw();
    Sequence WaitALittle(Ref<GameObject> objectThrown);
    Sequence Carry(Ref<GameObject> objectThrown, Vec3 from, Vec3 launchVelocity);

    void onCreate() override;
    void onUpdate() override;

    static void reflect(ClassBuilder<ThrowingScript>& c);
};

}  // namespace hp
