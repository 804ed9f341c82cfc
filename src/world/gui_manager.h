// The minimap overlay: draws the minimap camera's picture into the top-right corner of the screen on
// every immediate-mode pass while enabled. The cutscenes switch it on when they end.
#pragma once

#include <string>

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"
#include "platform/render/ui_draw_list.h"

namespace hp {

class RenderTexture;

class GUIManager : public Script {
  public:
    Ref<RenderTexture> MiniMapTexture;
    std::string MiniMapMaterial;  // a material of the scene's library; its colour tints the picture

    // Where the overlay goes on a screen of this size (pixels, origin at the top left).
    static UiRect overlayRect(int screenWidth, int screenHeight);

    void onDraw() override;

    static void reflect(ClassBuilder<GUIManager>& c);
};

}  // namespace hp
