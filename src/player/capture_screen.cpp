#include "player/capture_screen.h"

#include <string>

#include "level/hud_feedback.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/host/services_system.h"
#include "platform/render/render_system.h"

namespace hp {

void CaptureScreen::onStart() {
    num = services(*this).prefs().getInt("Screenshot", 1);
}

void CaptureScreen::onUpdate() {
    if (!engine().input().getKeyDown("K")) return;
    const auto path = services(*this).dataFolder() / ("Screenshot" + std::to_string(num) + ".png");
    if (auto* render = engine().system<RenderSystem>()) render->requestScreenshot(path.string(), 4);
    num += 1;
    services(*this).prefs().setInt("Screenshot", num);
    // The player hears nothing and sees the picture nowhere: a short note on the HUD's toast line says it
    // was taken (the app's toast where a scene has no such line).
    GameObject* line = engine().find(kPickupToastName);
    if (auto* toast = line ? line->getComponent<PickupToast>() : nullptr)
        toast->Show(std::string(kScreenshotSavedNote));
    else
        services(*this).app().toasts().showToast(std::string(kScreenshotSavedNote));
}

}  // namespace hp
