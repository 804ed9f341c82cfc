// The floor marker of a sight volume (its "SightColliderVisible" child) as a player reads it without
// colour: a dark fill inside a bright outline, so it stands out from light and dark floors alike
// (luminance contrast 3:1 or more against every floor of the game), and with the player's
// "Sight display: Striped" setting bright stripes across it as well (`pattern`, off otherwise).
#pragma once

#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class SightDisplay : public Script {
  public:
    Ref<GameObject> pattern;

    void onUpdate() override;
    static void reflect(ClassBuilder<SightDisplay>& c) { c.field("pattern", &SightDisplay::pattern); }
};

}  // namespace hp
