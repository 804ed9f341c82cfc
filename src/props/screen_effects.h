// Effects on the player's camera: the veil of the examine view and the glitch bars of a broken digital
// camera. Each draws only while its component is enabled; the interaction code and the camera switch
// them on and off.
#pragma once

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

// The examine view's veil: a dark sheet hung in front of the camera, behind the close-up model (which the
// view holds half a metre out) and in front of the rest of the world. The scene behind the close-up
// dims; the model and the HUD keep their own light.
class Grim_BlurEffect : public Script {
  public:
    Color tint{0.08f, 0.09f, 0.12f, 0.55f};  // the veil over the scene behind the close-up
    float veilDistance = 0.75f;              // metres in front of the eye

    void onEnable() override;
    void onDisable() override;

    // The sheet, made the first time the effect is switched on; nullptr before.
    GameObject* veil() const { return veil_.get(); }

    static void reflect(ClassBuilder<Grim_BlurEffect>& c) {
        c.field("tint", &Grim_BlurEffect::tint).field("veilDistance", &Grim_BlurEffect::veilDistance);
    }

  private:
    Ref<GameObject> veil_;
};

class Grim_GlitchEffect : public Script {
  public:
    Color barColor{0.9f, 0.95f, 1.0f, 0.18f};
    int bars = 6;              // horizontal bars per frame
    float barHeight = 0.025f;  // of the screen height

    void onDraw() override;

    static void reflect(ClassBuilder<Grim_GlitchEffect>& c) {
        c.field("barColor", &Grim_GlitchEffect::barColor)
            .field("bars", &Grim_GlitchEffect::bars)
            .field("barHeight", &Grim_GlitchEffect::barHeight);
    }
};

}  // namespace hp
