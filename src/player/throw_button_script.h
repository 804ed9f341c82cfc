// The throw button on the HUD. While it is held the view turns with the aim pad instead of the look
// area; letting go asks the throwing arm for a throw. Both work only while the button is interactable,
// that is while the player stands in a throw area; letting go while the game is paused ends the aim
// without a throw. Nothing is thrown from the examine view: the button does not press there, and an aim
// held when the view opens ends without a throw.
#pragma once

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class ThrowingScript;
class TouchPad;

class ThrowButtonScript : public Script {
  public:
    // True while the throw button is held; false at the start of each level.
    inline static bool isAiming = false;

    Ref<GameObject> normalAxis;  // the look pad
    Ref<GameObject> MouseAxis;   // the aim pad
    Ref<GameObject> player;
    Ref<ThrowingScript> throwingScript;
    // Both come from the look pad: the aim pad is only shown and hidden.
    Ref<TouchPad> tcNormal;
    Ref<TouchPad> tcMouse;

    void OnThrowButtonDown();
    void OnThrowButtonUp();

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

    static void reflect(ClassBuilder<ThrowButtonScript>& c);

  private:
    bool interactable() const;
    // Hides the aim pad and the reticle, shows the look pad again; throws only with `throwIt`.
    void endAim(bool throwIt);
    bool shown() const;         // its canvas draws (the panels hide it while they are open)
    bool aimingByKey_ = false;  // the aim now held began with the "Throw" key
};

}  // namespace hp
