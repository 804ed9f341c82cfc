/*
 * Maps the stored choice to a renderer quality: 0 gives Low, any other value High; without a
 * render system nothing happens.
 */
#include "level/graphics_quality.h"

#include "platform/core/engine.h"
#include "platform/render/render_system.h"

namespace hp {

void applyGraphicsQuality(Engine& engine, int graphicsQuality) {
    if (auto* render = engine.system<RenderSystem>())
        render->setQuality(graphicsQuality == 0 ? RenderQuality::Low : RenderQuality::High);
}

}  // namespace hp
