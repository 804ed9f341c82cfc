// Turns the close-up model of the examine view with the look axes: "Mouse Y" about the view's
// horizontal axis, "Mouse X" about its vertical one. The angles are taken in the frame of the view this
// component sits on (the player's camera), so a close-up faces the eye the same way whichever way the
// player was facing when the view opened. The angles carry over from one examination to the next.
#pragma once

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class Grim_ExamineRotation : public Script {
  public:
    Ref<GameObject> target;  // the close-up model being turned
    float speedy = 0;
    float speedx = 0;
    float rootx = 0;
    float rooty = 0;

    void onUpdate() override;

    static void reflect(ClassBuilder<Grim_ExamineRotation>& c);
};

}  // namespace hp
