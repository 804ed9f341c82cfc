// A throw area: while the player stands in this trigger volume the HUD's throw button can be used.
#pragma once

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class MakeThrowInteractable : public Script {
  public:
    Ref<GameObject> throwButton;

    void onTriggerEnter(Collider& other) override;
    void onTriggerLeave(Collider& other) override;

    static void reflect(ClassBuilder<MakeThrowInteractable>& c) {
        c.field("throwButton", &MakeThrowInteractable::throwButton);
    }

  private:
    void setButton(bool on);
};

}  // namespace hp
