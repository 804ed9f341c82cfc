// Lets a UI element run its open-close animation, on a schedule of its own: the menu starts each
// element's `PlayAnim()` after that element's `delay`.
#pragma once

#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class PlayUIAnim : public Script {
  public:
    float delay = 0;  // seconds of scaled time before a scheduled PlayAnim

    // Toggles the open-close animation of this element.
    void PlayAnim();
    // Runs PlayAnim after `delay`.
    void schedulePlayAnim();

    static void reflect(ClassBuilder<PlayUIAnim>& c);
};

}  // namespace hp
