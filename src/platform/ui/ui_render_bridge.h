// Hooks the UI's draw list up to the renderer: textures by asset path, their sizes, and text measure.
//
//   UiDrawList hud;
//   ui.setScreenSize({float(w), float(h)});
//   ui.buildDrawList(hud, drawResourcesFrom(renderer));
//   renderer.drawUi(hud);
#pragma once

#include "platform/render/frame_renderer.h"
#include "platform/ui/ui_system.h"

namespace hp {

// The returned hooks refer to `renderer`, which must outlive them.
UiDrawResources drawResourcesFrom(FrameRenderer& renderer);

}  // namespace hp
