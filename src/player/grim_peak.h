// Leaning around corners: eases the camera holder's roll and sideways offset toward the lean the
// player asks for (-1 left, 0 upright, 1 right). Security monitors switch it off while the player looks
// through a camera, and back on afterwards.
#pragma once

#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class Grim_Peak : public Script {
  public:
    float leanAngle = 15;     // degrees of roll at a full lean
    float leanOffset = 0.4f;  // sideways units at a full lean
    float leanSpeed = 6;      // how fast the lean follows the request, per second
    float lean = 0;           // the request, -1..1
    float current = 0;        // where the lean is now

    void Lean(float amount);
    void onUpdate() override;

    static void reflect(ClassBuilder<Grim_Peak>& c);

  private:
    bool placed_ = false;
    float baseX_ = 0;
};

}  // namespace hp
