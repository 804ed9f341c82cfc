/*
 * Keeps the books of a graphics device without drawing: one map holds texture sizes, the other
 * render targets with their size, texture and last clear colour. A frame runs from beginFrame()
 * through drawView() and drawUi() to endFrame(); the drawing calls add to drawCalls_, and a view
 * that clears replaces its target's fill. readPixels() paints a whole image from that one colour.
 */
#include "platform/render/null_render_device.h"

#include <algorithm>
#include <cmath>

namespace hp {

TextureId NullRenderDevice::createTexture(int width, int height, std::span<const std::uint8_t>, bool) {
    if (width <= 0 || height <= 0) return {};
    // Textures and render targets draw from one counter that starts at 1, so 0 stays free for the
    // screen: on a new device the first target made gets 1 and its texture 2.
    TextureId id{nextId_++};
    textures_[id] = Vec2{static_cast<float>(width), static_cast<float>(height)};
    return id;
}

void NullRenderDevice::destroyTexture(TextureId texture) {
    textures_.erase(texture);
}

std::optional<Vec2> NullRenderDevice::textureSize(TextureId texture) const {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return std::nullopt;
    return it->second;
}

RenderTargetId NullRenderDevice::createRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    RenderTargetId id{nextId_++};
    Target t;
    t.width = width;
    t.height = height;
    t.texture = createTexture(width, height, {}, true);
    targets_[id] = t;
    return id;
}

void NullRenderDevice::destroyRenderTarget(RenderTargetId target) {
    if (!target) return;
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    destroyTexture(it->second.texture);
    targets_.erase(it);
}

TextureId NullRenderDevice::renderTargetTexture(RenderTargetId target) const {
    auto it = targets_.find(target);
    return it == targets_.end() || !target ? TextureId{} : it->second.texture;
}

void NullRenderDevice::beginFrame(const FrameTarget& target) {
    frame_ = target;
    inFrame_ = true;
    drawCalls_ = 0;
    // The screen's entry is made by the first frame aimed at it. Only the size is set here, so its
    // fill lasts from frame to frame until a view clears it.
    if (!target.target) {
        Target& screen = targets_[RenderTargetId{}];
        screen.width = target.width;
        screen.height = target.height;
    }
}

void NullRenderDevice::drawView(const PreparedView& view) {
    if (view.view == nullptr) return;
    RenderTargetId id = view.view->target ? view.view->target : frame_.target;
    auto it = targets_.find(id);
    if (it != targets_.end() && view.view->clearColor) it->second.fill = view.view->clear;
    drawCalls_ += static_cast<int>(view.groups.size());
}

void NullRenderDevice::drawUi(const UiMesh& mesh) {
    drawCalls_ += static_cast<int>(mesh.batches.size());
}

void NullRenderDevice::endFrame() {
    // An endFrame() without a beginFrame() before it is not counted.
    if (inFrame_) ++framesFinished_;
    inFrame_ = false;
}

std::optional<PixelImage> NullRenderDevice::readPixels(RenderTargetId target) {
    auto it = targets_.find(target);
    if (it == targets_.end() || it->second.width <= 0 || it->second.height <= 0) return std::nullopt;
    const Target& t = it->second;
    PixelImage img;
    img.width = t.width;
    img.height = t.height;
    img.pixels.resize(static_cast<std::size_t>(t.width) * t.height * 4);
    // Rounds to the nearest step rather than down: 0.5 gives 127.5, which becomes 128.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f)); };
    const std::uint8_t px[4] = {byte(t.fill.r), byte(t.fill.g), byte(t.fill.b), byte(t.fill.a)};
    for (std::size_t i = 0; i < img.pixels.size(); i += 4) std::copy(px, px + 4, img.pixels.begin() + i);
    return img;
}

}  // namespace hp
