/*
 * Wraps a renderer's texture lookup, texture size query and text measuring in callbacks that
 * capture it by reference, for the UI's draw list builder to call.
 */
#include "platform/ui/ui_render_bridge.h"

namespace hp {

UiDrawResources drawResourcesFrom(FrameRenderer& renderer) {
    UiDrawResources res;
    res.texture = [&renderer](const std::string& path) { return renderer.texture(path); };
    res.textureSize = [&renderer](TextureId id) { return renderer.device().textureSize(id); };
    res.measureText = [&renderer](std::string_view text, float size, float wrapWidth) {
        return renderer.measureText(text, size, wrapWidth);
    };
    return res;
}

}  // namespace hp
