// The developer's overlay: frame time, draw calls and objects, top left on a dark strip.
#pragma once

#include <string>

#include "platform/render/ui_draw_list.h"

namespace hp {

std::string debugOverlayText(const FrameStats& stats, double frameMilliseconds);
void appendDebugOverlay(UiDrawList& list, const FrameStats& stats, double frameMilliseconds);

}  // namespace hp
