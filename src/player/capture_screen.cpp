#include "player/capture_screen.h"

#include <string>

#include "platform/core/engine.h"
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
    // The player hears nothing and sees the picture nowhere: a short note says it was taken.
    services(*this).app().toasts().showToast(std::string(kScreenshotSavedNote));
}

}  // namespace hp
