/*
 * Draws the minimap's render texture straight onto the screen whenever onDraw runs, at a place
 * worked out from the current screen size.
 */
#include "world/gui_manager.h"

#include "platform/core/engine.h"
#include "platform/render/render_system.h"

namespace hp {

UiRect GUIManager::overlayRect(int screenWidth, int screenHeight) {
    const auto w = static_cast<float>(screenWidth);
    const auto h = static_cast<float>(screenHeight);
    // At 1920x1080 the four values are 1536, 54, 345.6 and 302.4; the box follows the screen's
    // proportions and is not kept square.
    return {0.8f * w, 0.05f * h, 0.18f * w, 0.28f * h};
}

void GUIManager::onDraw() {
    RenderTexture* picture = MiniMapTexture.get();
    auto* render = engine().system<RenderSystem>();
    if (!picture || !render) return;
    // White stays in use when no material is named or the renderer does not find it.
    Color tint = Color::white();
    if (!MiniMapMaterial.empty())
        if (const MaterialDesc* material = render->material(MiniMapMaterial)) tint = material->color;
    render->drawTexture(overlayRect(render->screenWidth(), render->screenHeight()), *picture, tint);
}

void GUIManager::reflect(ClassBuilder<GUIManager>& c) {
    c.field("MiniMapTexture", &GUIManager::MiniMapTexture)
        .field("MiniMapMaterial", &GUIManager::MiniMapMaterial);
}

}  // namespace hp
