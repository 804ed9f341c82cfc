// Load faults on screen: a panel over the game that lists each fault of a scene that would not load,
// line for line as `hallpass --validate` prints them, until a change fixes them.
#pragma once

#include <string>
#include <vector>

#include "platform/render/ui_draw_list.h"

namespace hp {

// What `hallpass --validate` prints for these faults: each fault line ("file: /json/pointer: message"),
// then the closing verdict. The panel shows the same fault lines.
std::string validateText(const std::vector<std::string>& faults);

// The panel's heading over the fault lines; `sceneRunning` says whether an earlier scene still runs.
std::string faultsPanelHeading(std::size_t faultCount, bool sceneRunning);

// Draws the panel for `faults` (nothing when there are none) on a screen `width` x `height` pixels:
// a dark box across the upper part of the screen, the heading, then the fault lines, wrapped; lines that
// do not fit end in a count of the ones left out.
void drawFaultsPanel(UiDrawList& list, const std::vector<std::string>& faults, bool sceneRunning, float width,
                     float height);

}  // namespace hp
