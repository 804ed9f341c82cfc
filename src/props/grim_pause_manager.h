// The package's pause screen on "Canvas": Escape leaves a security monitor's view when the player
// looks through one; otherwise, when `escapePauses` is set, it pauses and resumes the game (time scale
// 0, the pause panel shown). Levels whose HUD already pauses leave `escapePauses` off.
#pragma once

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class Grim_PauseManager : public Script {
  public:
    bool GamePaused = false;
    bool escapePauses = false;
    Ref<GameObject> pausePanel;  // shown while paused, "" for none

    void Pause();
    void Resume();

    void onUpdate() override;

    static void reflect(ClassBuilder<Grim_PauseManager>& c);
};

}  // namespace hp
