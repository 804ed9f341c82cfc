// The throw button on the HUD. While it is held the view turns with the aim pad instead of the look
// area. This declares the process-wide aiming flag the character controller reads; the throwing code
// completes the class (its pads, press and release).
#pragma once

#include "platform/core/script.h"

namespace hp {

class ThrowButtonScript : public Script {
  public:
    // True while the throw button is held; false at the start of each level.
    inline static bool isAiming = false;
};

}  // namespace hp
