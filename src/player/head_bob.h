// The head-bob switch on "CamHolder". Other behaviours (crouch zones, the examine view, the security
// monitor, the landing tilt) switch it off and on; while it is off the player's camera holds still.
#pragma once

#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class Grim_HeadBob : public Script {
  public:
    static void reflect(ClassBuilder<Grim_HeadBob>& c) { (void)c; }
};

}  // namespace hp
