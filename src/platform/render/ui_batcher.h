// Turns a UiDrawList into triangles batched by texture (neighbouring commands with the same texture share
// a draw call), laying out text with the font cache and uploading font atlases on first use.
#pragma once

#include <vector>

#include "platform/render/render_device.h"
#include "platform/render/ui_draw_list.h"

namespace hp {

class UiBatcher {
  public:
    // `scale` multiplies every coordinate and text size (screenshots at a multiple of the screen size).
    UiMesh build(const UiDrawList& list, FontCache& fonts, RenderDevice& device, float scale = 1.0f);

    int quads() const { return quads_; }

  private:
    void addQuad(UiRect r, UiRect uv, Color c, TextureId texture);
    void addText(const UiCommand& cmd, FontCache& fonts, RenderDevice& device, float scale);

    std::vector<UiVertex> vertices_;
    std::vector<UiBatch> batches_;
    int quads_ = 0;
};

}  // namespace hp
