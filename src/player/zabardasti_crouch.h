// A low-ceiling zone: walking in lowers the player's camera holder to a crouch over 25 frames (with
// the hide sound) and switches the head bob off; walking out raises it again (with the unhide sound).
#pragma once

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class ZabardastiCrouch : public Script {
  public:
    Ref<GameObject> gm;  // "GameManager": its audio source plays the sounds

    void onStart() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerLeave(Collider& other) override;
    Sequence MoveToPosition(Ref<GameObject> go, bool goingDown);

    static void reflect(ClassBuilder<ZabardastiCrouch>& c) { c.field("gm", &ZabardastiCrouch::gm); }

  private:
    GameObject* camHolder(Collider& other) const;
    void play(std::string_view clip);
};

}  // namespace hp
