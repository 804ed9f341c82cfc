/*
 * Turns the frame's counters into one line of text and appends it, over a translucent dark quad,
 * to a UI draw list.
 */
#include "platform/render/debug_overlay.h"

#include <algorithm>
#include <cstdio>

namespace hp {

std::string debugOverlayText(const FrameStats& stats, double frameMilliseconds) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%.2f ms  |  %d draw calls  |  %d objects (%d drawn)  |  %d views",
                  frameMilliseconds, stats.drawCalls, stats.objects, stats.instances, stats.views);
    return buf;
}

UiRect debugOverlayRect(float screenHeight) {
    // The 28 is the strip's 24 plus a margin of 4: on a 576 pixel screen it spans 548 to 572. At
    // 32 pixels or less the top stays at 4.
    return {4, std::max(4.0f, screenHeight - 28), 470, 24};
}

void appendDebugOverlay(UiDrawList& list, const FrameStats& stats, double frameMilliseconds,
                        float screenHeight) {
    const UiRect r = debugOverlayRect(screenHeight);
    list.quad(r, Color{0, 0, 0, 0.6f});
    TextStyle style;
    style.size = 14;
    style.color = Color{0.9f, 1.0f, 0.6f, 1};
    style.verticalAlign = TextVerticalAlign::Middle;
    style.wrap = false;
    list.text({r.x + 6, r.y, r.width - 10, r.height}, debugOverlayText(stats, frameMilliseconds), style);
}

}  // namespace hp
