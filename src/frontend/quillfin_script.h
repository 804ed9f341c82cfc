// The studio intro: once per run of the app the studio's logo fades in over its background and out
// again (8 s in all, scaled time). Loading its scene again later leaves both images as the scene has them.
#pragma once

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class UiImage;

class QuillfinScript : public Script {
  public:
    Ref<UiImage> Logo;
    Ref<GameObject> BG;  // the background, with an image
    // True when the app starts; false once the intro has begun.
    inline static bool GameStart = true;

    Sequence StartAnim();

    // How opaque an intro image is drawn: its canvas group's alpha when it has one (so the logo's
    // lettering fades with it), otherwise its colour's alpha.
    static float opacity(const GameObject& image);

    void onCreate() override;
    static void reflect(ClassBuilder<QuillfinScript>& c);

  private:
    // Fades an image to `target` opacity over `seconds` of scaled time (at once for 0).
    Sequence fadeTo(Ref<GameObject> image, float target, float seconds);
    GameObject* logoObject() const;
};

}  // namespace hp
