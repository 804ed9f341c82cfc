#include "props/screen_effects.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"

namespace hp {

// A sheet drawn over the whole screen would dim the close-up and the HUD with the rest; hung in the world
// behind the close-up, it is drawn after the opaque scene and only where nothing nearer stands.
void Grim_BlurEffect::onEnable() {
    GameObject* sheet = veil_.get();
    if (!sheet) {
        sheet = &engine().createObject("ExamineVeil", &gameObject());
        sheet->setLayer(gameObject().layer());
        auto& r = sheet->addComponent<MeshRenderer>();
        r.mesh = "Quad";  // faces the eye
        r.unlit = true;
        r.castsShadows = false;
        r.color = tint;
        veil_ = Ref<GameObject>(sheet);
    }
    sheet->transform().setLocalPosition({0, 0, veilDistance});
    sheet->transform().setLocalRotation(Quat::identity());
    // Wide enough for any screen: at 0.75 m, 8 m covers a field of view of well over 150 degrees.
    sheet->transform().setLocalScale(Vec3{8, 8, 1} * (veilDistance / 0.75f));
    sheet->setActive(true);
}

void Grim_BlurEffect::onDisable() {
    if (GameObject* sheet = veil_.get()) sheet->setActive(false);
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
