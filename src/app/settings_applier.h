// Carries the player's settings from the store into the engine every frame: the master, music and
// effects volumes into the audio module, the graphics quality and the frame statistics into the renderer.
// Reading the store each frame means a change on the settings screen takes effect at once, in the menu
// and in a level alike.
#pragma once

#include "platform/core/system.h"

namespace hp {

class SettingsApplier final : public System {
  public:
    void advance(float dt) override;
    int advanceOrder() const override { return 50; }  // after the UI (10), before audio (100)
};

}  // namespace hp
