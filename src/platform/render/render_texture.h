// An off-screen picture a camera draws into (the minimap, a security monitor's feed). The render system
// makes the device target the first time a camera or a draw uses it and frees it when it is removed.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/render/render_types.h"

namespace hp {

class RenderTexture : public Component {
  public:
    int width = 256;
    int height = 256;

    static void reflect(ClassBuilder<RenderTexture>& c) {
        c.field("width", &RenderTexture::width).field("height", &RenderTexture::height);
    }

    // The device target and its colour texture (0 until the render system has made them).
    RenderTargetId target() const { return target_; }
    TextureId texture() const { return texture_; }

    void onRemove() override;

  private:
    friend class RenderSystem;
    RenderTargetId target_{};
    TextureId texture_{};
    int madeWidth_ = 0, madeHeight_ = 0;
};

}  // namespace hp
