// A zone that breaks the player's digital camera if the player walks in holding it up.
#pragma once

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class Grim_BrokeCamera : public Script {
  public:
    Ref<GameObject> Player;

    void onStart() override;
    void onTriggerEnter(Collider& other) override;

    static void reflect(ClassBuilder<Grim_BrokeCamera>& c) { c.field("Player", &Grim_BrokeCamera::Player); }
};

}  // namespace hp
