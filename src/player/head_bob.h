// The head-bob switch on "CamHolder". Other behaviours (crouch zones, the examine view, the security
// monitor, the landing tilt) switch it off and on; the character controller's own bob curve moves the
// camera. While it is on, it eases its object back to the rotation it started with at `settleSpeed`
// per second, so the tilt of a hard landing wears off (0 leaves the tilt as it is).
#pragma once

#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class Grim_HeadBob : public Script {
  public:
    float settleSpeed = 0;

    void onStart() override;
    void onUpdate() override;

    static void reflect(ClassBuilder<Grim_HeadBob>& c) { c.field("settleSpeed", &Grim_HeadBob::settleSpeed); }

  private:
    Quat restRotation_;
};

}  // namespace hp
