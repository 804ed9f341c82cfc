#include "platform/render/debug_overlay.h"

#include <cstdio>

namespace hp {

std::string debugOverlayText(const FrameStats& stats, double frameMilliseconds) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%.2f ms  |  %d draw calls  |  %d objects (%d drawn)  |  %d views",
                  frameMilliseconds, stats.drawCalls, stats.objects, stats.instances, stats.views);
    return buf;
}

void appendDebugOverlay(UiDrawList& list, const FrameStats& stats, double frameMilliseconds) {
    list.quad({4, 4, 470, 24}, Color{0, 0, 0, 0.6f});
    TextStyle style;
    style.size = 14;
    style.color = Color{0.9f, 1.0f, 0.6f, 1};
    style.verticalAlign = TextVerticalAlign::Middle;
    style.wrap = false;
    list.text({10, 4, 460, 24}, debugOverlayText(stats, frameMilliseconds), style);
}

}  // namespace hp
