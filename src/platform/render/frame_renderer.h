// The renderer a game frame talks to: owns a device (OpenGL or null), the font cache and the texture
// cache, prepares each camera pass on the CPU and hands it to the device, then draws screen-space lists.
//
//   renderer.beginFrame(1024, 576);
//   renderer.drawView(view);        // once per camera, by depth
//   renderer.drawUi(hud);           // after the 3D passes
//   renderer.endFrame();            // the window then swaps
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/render/instance_batcher.h"
#include "platform/render/render_device.h"
#include "platform/render/ui_batcher.h"

namespace hp {

struct FrameRendererSettings {
    std::string assetRoot;                        // folder holding the game's assets (textures by path)
    std::string fontPath;                         // empty: DejaVu Sans from the system, then assets/fonts
    std::function<void(const std::string&)> log;  // developer log for diagnostics; may be empty
};

class FrameRenderer {
  public:
    FrameRenderer(std::unique_ptr<RenderDevice> device, FrameRendererSettings settings = {});
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    RenderDevice& device() { return *device_; }
    FontCache& fonts() { return fonts_; }

    // A frame into the screen (target 0) or a render target, of the given pixel size.
    void beginFrame(int width, int height, RenderTargetId target = {});
    // Screen-space lists are scaled by this (screenshots at a multiple of the screen size).
    void setUiScale(float scale) { uiScale_ = scale; }
    void drawView(const RenderView& view);
    void drawUi(const UiDrawList& list);
    const FrameStats& endFrame();
    const FrameStats& stats() const { return stats_; }
    int frameWidth() const { return frame_.width; }
    int frameHeight() const { return frame_.height; }

    // Texture by asset path ("Textures/Minimap.png", relative to the asset root; absolute paths and ".."
    // steps are refused). Cached; 0 with one log line when the file is missing, unreadable or refused.
    TextureId texture(const std::string& path);
    // The same file as a surface texture for materials (repeating, mipmapped, sRGB); cached apart.
    TextureId materialTexture(const std::string& path);
    // The file changed on disk: its textures are let go, and the next use of the path reads it again.
    // Only between frames, once nothing drawn still names them.
    void reloadTexture(const std::string& path);
    TextureId createTexture(const PixelImage& image, bool smooth = true);

    RenderTargetId createRenderTarget(int width, int height);
    void destroyRenderTarget(RenderTargetId target);
    TextureId renderTargetTexture(RenderTargetId target) const {
        return device_->renderTargetTexture(target);
    }

    TextSize measureText(std::string_view text, float size, float wrapWidth = 0);

    std::optional<PixelImage> readPixels(RenderTargetId target = {}) { return device_->readPixels(target); }

  private:
    void log(const std::string& line) const;
    TextureId load(const std::string& path, bool material);

    std::unique_ptr<RenderDevice> device_;
    FrameRendererSettings settings_;
    FontCache fonts_;
    InstanceBatcher batcher_;
    InstanceBatcher casterBatcher_;
    UiBatcher uiBatcher_;
    std::map<std::string, TextureId> textures_;
    std::map<std::string, TextureId> materialTextures_;
    FrameTarget frame_;
    FrameStats stats_;
    float uiScale_ = 1.0f;
    bool inFrame_ = false;
};

}  // namespace hp
