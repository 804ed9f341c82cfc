// The frame statistics: frame time, draw calls and objects on a dark strip at the bottom left of the
// screen (clear of the HUD's pause button and timer at the top, and of the captions above it).
#pragma once

#include <string>

#include "platform/render/ui_draw_list.h"

namespace hp {

std::string debugOverlayText(const FrameStats& stats, double frameMilliseconds);
// The strip's rectangle in pixels for a screen `screenHeight` pixels high.
UiRect debugOverlayRect(float screenHeight);
void appendDebugOverlay(UiDrawList& list, const FrameStats& stats, double frameMilliseconds,
                        float screenHeight);

}  // namespace hp
