#include "props/screen_effects.h"

#include "platform/core/engine.h"
#include "platform/render/render_system.h"

namespace hp {

void Grim_BlurEffect::onDraw() {
    RenderSystem* render = engine().system<RenderSystem>();
    if (!render) return;
    const auto w = static_cast<float>(render->screenWidth());
    const auto h = static_cast<float>(render->screenHeight());
    render->immediate().quad({0, 0, w, h}, tint);
}

void Grim_GlitchEffect::onDraw() {
    RenderSystem* render = engine().system<RenderSystem>();
    if (!render) return;
    const auto w = static_cast<float>(render->screenWidth());
    const auto h = static_cast<float>(render->screenHeight());
    for (int i = 0; i < bars; ++i) {
        const float y = engine().random().range(0.0f, 1.0f) * h;
        render->immediate().quad({0, y, w, barHeight * h}, barColor);
    }
}

}  // namespace hp
