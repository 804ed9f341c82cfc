/*
 * Runs a frame on the device and keeps the textures that are named by path. beginFrame() clears
 * the counters, drawView() batches a view's items (with a shadow pass at high quality) and
 * drawUi() turns a list into quads, each handing the result straight to the device; endFrame()
 * collects the draw count and closes the frame. Drawing without an open frame opens one with the
 * last size and target. Path textures go through load(), whose two caches remember failures as
 * well as successes.
 */
#include "platform/render/frame_renderer.h"

#include "platform/core/asset_path.h"
#include "platform/render/image_io.h"
#include "platform/render/shadow_frustum.h"

namespace hp {

FrameRenderer::FrameRenderer(std::unique_ptr<RenderDevice> device, FrameRendererSettings settings)
    : device_(std::move(device)),
      settings_(std::move(settings)),
      fonts_(settings_.fontPath, settings_.assetRoot) {
    if (!fonts_.loaded()) log("render: " + fonts_.error() + "; text will not be drawn");
}

// The body runs before any member is destroyed, so the device is still there to take the atlas and
// path textures back. Textures from createTexture() are not tracked here.
FrameRenderer::~FrameRenderer() {
    for (BakedFont* f : fonts_.bakedFonts())
        if (f->texture) device_->destroyTexture(f->texture);
    for (auto& [path, id] : textures_)
        if (id) device_->destroyTexture(id);
    for (auto& [path, id] : materialTextures_)
        if (id) device_->destroyTexture(id);
}

void FrameRenderer::log(const std::string& line) const {
    if (settings_.log) settings_.log(line);
}

void FrameRenderer::beginFrame(int width, int height, RenderTargetId target) {
    // Closes a frame left open, so the device's begin and end calls stay paired.
    if (inFrame_) endFrame();
    // A window of zero size still gives a target of 1 x 1.
    frame_ = FrameTarget{target, std::max(1, width), std::max(1, height)};
    stats_ = FrameStats{};
    device_->beginFrame(frame_);
    inFrame_ = true;
}

void FrameRenderer::drawView(const RenderView& view) {
    if (!inFrame_) beginFrame(frame_.width, frame_.height, frame_.target);
    PreparedView prepared = batcher_.prepare(view);
    const bool high = view.quality == RenderQuality::High;
    prepared.contactShading = high;
    // Declared at this level because `prepared` only points at it, and the device reads it in the
    // call below.
    PreparedShadow shadow;
    if (high && !prepared.groups.empty()) {
        const int light = shadowCastingLight(prepared.sceneLights);
        constexpr int kMapSize = 1024;
        // Without a casting light or a usable clip matrix `prepared.shadow` is not set, and the
        // view is drawn without a map.
        if (light >= 0)
            if (auto clip = shadowClipMatrix(prepared.sceneLights[light], view.view, kMapSize)) {
                shadow = casterBatcher_.prepareCasters(view, *clip);
                shadow.light = light;
                shadow.mapSize = kMapSize;
                shadow.perspective = prepared.sceneLights[light].type == LightType::Spot;
                prepared.shadow = &shadow;
            }
    }
    device_->drawView(prepared);
    ++stats_.views;
    stats_.objects += view.itemCount;
    stats_.instances += static_cast<int>(prepared.instances.size());
}

void FrameRenderer::drawUi(const UiDrawList& list) {
    if (list.empty()) return;
    if (!inFrame_) beginFrame(frame_.width, frame_.height, frame_.target);
    UiMesh mesh = uiBatcher_.build(list, fonts_, *device_, uiScale_);
    device_->drawUi(mesh);
    stats_.uiQuads += uiBatcher_.quads();
}

// Without an open frame this just returns the last statistics again.
const FrameStats& FrameRenderer::endFrame() {
    if (inFrame_) {
        stats_.drawCalls = device_->drawCalls();
        device_->endFrame();
        inFrame_ = false;
    }
    return stats_;
}

TextureId FrameRenderer::texture(const std::string& path) {
    return load(path, false);
}

TextureId FrameRenderer::materialTexture(const std::string& path) {
    return load(path, true);
}

void FrameRenderer::reloadTexture(const std::string& path) {
    // The same path may have been loaded both ways. Erasing the entry also drops a remembered
    // failure, so a file that has appeared since is found.
    for (auto* cache : {&textures_, &materialTextures_}) {
        auto it = cache->find(path);
        if (it == cache->end()) continue;
        if (it->second) device_->destroyTexture(it->second);
        cache->erase(it);
    }
}

TextureId FrameRenderer::load(const std::string& path, bool material) {
    if (path.empty()) return {};
    auto& cache = material ? materialTextures_ : textures_;
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    TextureId id{};
    // Paths come from scene data: only files inside the assets folder are opened.
    std::string problem;
    auto resolved = resolveAssetPath(settings_.assetRoot, path, &problem);
    if (!resolved) {
        log("render: texture " + problem);
    } else {
        std::string file = resolved->string();
        std::string error;
        // The dot is searched for after the last slash only, so "ui.v2/Blip" still gets ".png"
        // tried. With no slash, npos + 1 wraps to 0 and the whole string is searched.
        std::optional<PixelImage> img = loadImageFile(file, &error);
        // Resource paths may leave the extension out ("Textures/Blip").
        if (!img && file.find('.', file.find_last_of('/') + 1) == std::string::npos)
            img = loadImageFile(file + ".png", &error);
        if (!img)
            log("render: texture " + error);
        else if (material)
            id = device_->createMaterialTexture(img->width, img->height, img->pixels);
        else
            id = createTexture(*img);
    }
    cache[path] = id;  // a missing file is reported once
    return id;
}

TextureId FrameRenderer::createTexture(const PixelImage& image, bool smooth) {
    return device_->createTexture(image.width, image.height, image.pixels, smooth);
}

RenderTargetId FrameRenderer::createRenderTarget(int width, int height) {
    RenderTargetId id = device_->createRenderTarget(width, height);
    if (!id)
        log("render: cannot create a render texture of " + std::to_string(width) + "x" +
            std::to_string(height));
    return id;
}

void FrameRenderer::destroyRenderTarget(RenderTargetId target) {
    device_->destroyRenderTarget(target);
}

TextSize FrameRenderer::measureText(std::string_view text, float size, float wrapWidth) {
    return hp::measureText(fonts_, text, size, wrapWidth);
}

}  // namespace hp
