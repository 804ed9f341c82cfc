// Headless device: accepts every call, hands out handles, counts draw calls, and keeps only the clear
// colour of each target, so a headless screenshot is an honest picture of "sky only" at the right size.
#pragma once

#include <map>

#include "platform/render/render_device.h"

namespace hp {

class NullRenderDevice final : public RenderDevice {
  public:
    std::string name() const override { return "null"; }
    bool producesPixels() const override { return false; }

    TextureId createTexture(int width, int height, std::span<const std::uint8_t> rgba, bool smooth) override;
    void destroyTexture(TextureId texture) override;
    std::optional<Vec2> textureSize(TextureId texture) const override;

    RenderTargetId createRenderTarget(int width, int height) override;
    void destroyRenderTarget(RenderTargetId target) override;
    TextureId renderTargetTexture(RenderTargetId target) const override;

    void beginFrame(const FrameTarget& target) override;
    void drawView(const PreparedView& view) override;
    void drawUi(const UiMesh& mesh) override;
    void endFrame() override;

    std::optional<PixelImage> readPixels(RenderTargetId target) override;
    int drawCalls() const override { return drawCalls_; }

    int texturesAlive() const { return static_cast<int>(textures_.size()); }
    int renderTargetsAlive() const {
        return static_cast<int>(targets_.size() - targets_.count(RenderTargetId{}));
    }
    int framesFinished() const { return framesFinished_; }

  private:
    struct Target {
        int width = 0, height = 0;
        TextureId texture{};
        Color fill = Color::black();
    };
    std::map<TextureId, Vec2> textures_;
    std::map<RenderTargetId, Target> targets_;  // 0 is the screen
    std::uint32_t nextId_ = 1;
    FrameTarget frame_;
    bool inFrame_ = false;
    int drawCalls_ = 0;
    int framesFinished_ = 0;
};

}  // namespace hp
