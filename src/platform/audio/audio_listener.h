// The ears of the scene, usually on the player's camera. Of the enabled listeners, the one enabled most
// recently hears; with none, placed and flat sounds alike are silent (bookkeeping goes on).
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace hp {

class AudioListener : public Component {
  public:
    static void reflect(ClassBuilder<AudioListener>& c) {}
    void onEnable() override;
    void onDisable() override;
    void onRemove() override { onDisable(); }

  private:
    friend class AudioSystem;
    std::uint64_t enabledOrder_ = 0;
    bool registered_ = false;
};

}  // namespace hp
