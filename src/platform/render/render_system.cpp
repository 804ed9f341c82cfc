/*
 * Keeps lists of the live cameras, lights and renderers and turns them into drawn frames in two
 * steps. render() copies the scene into a snapshot and marks it pending; finishFrame() later draws
 * that copy, so what happens to the objects in between does not show until the next frame. Render
 * textures get their device targets on demand through ensureTarget(), which records them so that
 * they can be released even if their owner disappears. Messages raised on the way are queued and
 * reach the engine's log when flushLog() runs.
 */
#include "platform/render/render_system.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "platform/core/engine.h"
#include "platform/render/debug_overlay.h"
#include "platform/render/image_io.h"
#include "platform/render/null_render_device.h"

namespace hp {

// Sizes are kept at 1 or more because the snapshot divides by the height to get the aspect ratio.
// Without a device, the null one takes its place.
RenderSystem::RenderSystem(std::unique_ptr<RenderDevice> device, RenderSystemSettings settings)
    : screenWidth_(std::max(1, settings.screenWidth)), screenHeight_(std::max(1, settings.screenHeight)) {
    if (!device) device = std::make_unique<NullRenderDevice>();
    FrameRendererSettings fs;
    fs.assetRoot = settings.assetRoot;
    fs.fontPath = settings.fontPath;
    // The callback holds `this`, so the system must stay at one address while the renderer can
    // still call it.
    fs.log = [this](const std::string& line) { log(line); };
    renderer_ = std::make_unique<FrameRenderer>(std::move(device), std::move(fs));
    loadSharedMaterials(settings.assetRoot);
}

// An empty root or a file that cannot be opened is accepted silently; a file that does not parse
// becomes a log line.
void RenderSystem::loadSharedMaterials(const std::string& assetRoot) {
    if (assetRoot.empty()) return;
    const std::string path = assetRoot + "/materials.json";
    std::ifstream in(path);
    if (!in) return;
    std::vector<std::string> faults;
    try {
        Json j = Json::parse(in);
        // The materials may sit under a "materials" key or form the whole file.
        readMaterials(j.is_object() && j.contains("materials") ? j["materials"] : j, materials_, faults);
    } catch (const std::exception& e) {
        // The leading colon is there because the file's path is put directly in front of each
        // fault.
        faults.push_back(std::string(": ") + e.what());
    }
    for (const std::string& f : faults) log("render: " + path + f);
}

// Members are destroyed after this body, so renderer_ is still there to release the targets.
RenderSystem::~RenderSystem() {
    for (TargetRecord& r : targets_) renderer_->destroyRenderTarget(r.target);
}

// The whole text is the key, so the same fault on an object with another name is still reported.
void RenderSystem::log(const std::string& line) {
    // Diagnostics repeat every frame; each distinct line goes to the developer log once.
    if (std::find(loggedOnce_.begin(), loggedOnce_.end(), line) != loggedOnce_.end()) return;
    loggedOnce_.push_back(line);
    pendingLog_.push_back(line);
}

void RenderSystem::flushLog() {
    for (const std::string& line : pendingLog_) engine().log().warn(line);
    pendingLog_.clear();
}

}  // namespace hp

namespace hp {

// ---- bookkeeping --------------------------------------------------------------------------------------

void RenderSystem::add(Camera& c) {
    if (c.registered_) return;
    c.registered_ = true;
    // Breaks ties between cameras of equal depth. A camera that is removed and added again gets a
    // new number and is then drawn after its older equals.
    c.order_ = nextCameraOrder_++;
    cameras_.push_back(&c);
}

void RenderSystem::remove(Camera& c) {
    if (!c.registered_) return;
    c.registered_ = false;
    std::erase(cameras_, &c);
}

void RenderSystem::add(Light& l) {
    if (l.registered_) return;
    l.registered_ = true;
    lights_.push_back(&l);
}

void RenderSystem::remove(Light& l) {
    if (!l.registered_) return;
    l.registered_ = false;
    std::erase(lights_, &l);
}

// slot_ holds the renderer's index in renderers_, with a negative value meaning not registered, so
// remove() needs no search.
void RenderSystem::add(Renderer& r) {
    if (r.slot_ >= 0) return;
    r.slot_ = static_cast<int>(renderers_.size());
    renderers_.push_back(&r);
}

// Moves the last renderer into the gap: removing slot 1 of 4 puts the one from slot 3 there. The
// order of renderers_ is therefore not kept.
void RenderSystem::remove(Renderer& r) {
    if (r.slot_ < 0 || static_cast<std::size_t>(r.slot_) >= renderers_.size() || renderers_[r.slot_] != &r)
        return;
    Renderer* last = renderers_.back();
    renderers_[r.slot_] = last;
    last->slot_ = r.slot_;
    renderers_.pop_back();
    // Must come last: when `r` is itself the last entry, the step above has just written its old
    // index back into it.
    r.slot_ = -1;
}

// Makes the device target match the requested size. A change of size destroys the old target and
// creates another, so callers must fetch the texture id after this call, not before. On false the
// texture has no target.
bool RenderSystem::ensureTarget(RenderTexture& t) {
    // A request for 9000 x 0 becomes 8192 x 1. The clamped size is what later calls compare with,
    // so an out-of-range request does not recreate the target each time.
    int w = std::clamp(t.width, 1, 8192), h = std::clamp(t.height, 1, 8192);
    if (t.target_ && t.madeWidth_ == w && t.madeHeight_ == h) return true;
    if (t.target_) remove(t);
    if (t.width != w || t.height != h)
        log("render: RenderTexture on \"" + (t.attached() ? t.gameObject().name() : std::string("?")) +
            "\" has a size out of 1..8192; clamped");
    t.target_ = renderer_->createRenderTarget(w, h);
    if (!t.target_) return false;
    t.texture_ = renderer_->renderTargetTexture(t.target_);
    t.madeWidth_ = w;
    t.madeHeight_ = h;
    // The weak pointer lets snapshot() notice an owner that died, and the stored id lets it
    // release the target without that owner.
    targets_.push_back({t.weak_from_this(), &t, t.target_});
    return true;
}

void RenderSystem::remove(RenderTexture& t) {
    if (!t.target_) return;
    renderer_->destroyRenderTarget(t.target_);
    // The record is found by the target id, so this must run before the id is cleared below.
    std::erase_if(targets_, [&](const TargetRecord& r) { return r.target == t.target_; });
    t.target_ = {};
    t.texture_ = {};
    t.madeWidth_ = t.madeHeight_ = 0;
}

// ---- look -------------------------------------------------------------------------------------------------

const MaterialDesc* RenderSystem::material(std::string_view name) const {
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : &it->second;
}

// A library material replaces all of the renderer's own look fields, with no mixing. Only the
// first name in `materials` is used; an empty or unknown one falls back to the renderer's own
// fields.
Material RenderSystem::resolveMaterial(Renderer& r) {
    Material m;
    const MaterialDesc* lib = nullptr;
    if (!r.materials.empty() && !r.materials[0].empty()) {
        lib = material(r.materials[0]);
        if (lib == nullptr)
            log("render: unknown material \"" + r.materials[0] + "\" on \"" + r.gameObject().name() + "\"");
    }
    const std::string& texturePath = lib ? lib->texture : r.texture;
    // The texture is requested only when the path changes; otherwise the id kept on the renderer
    // is reused every frame.
    if (texturePath != r.loadedTexture_) {
        r.loadedTexture_ = texturePath;
        r.textureId_ = renderer_->materialTexture(texturePath);
    }
    if (lib) {
        m.color = lib->color;
        m.emission = lib->emission;
        m.unlit = lib->unlit;
        m.tile = lib->tile;
        m.castsShadows = lib->castsShadows;
    } else {
        m.color = r.color;
        m.emission = r.emission;
        m.unlit = r.unlit;
        m.tile = r.tile;
        m.castsShadows = r.castsShadows;
    }
    m.texture = r.textureId_;
    // Replaces only the picture and the tiling; colour, emission and the flags stay. If no target
    // can be made, the ordinary texture remains.
    if (RenderTexture* rt = r.renderTexture.get(); rt != nullptr && ensureTarget(*rt)) {
        m.texture = rt->texture();
        m.tile = {0, 0};  // a monitor shows its whole picture
    }
    return m;
}

// With several tagged cameras, the one registered first wins.
Camera* RenderSystem::mainCamera() const {
    for (Camera* c : cameras_)
        if (c->gameObject().tag() == "MainCamera") return c;
    return nullptr;
}

// The snapshot takes its aspect from this size and finishFrame() draws at it, so a change between
// the two stretches that one frame.
void RenderSystem::setScreenSize(int width, int height) {
    screenWidth_ = std::max(1, width);
    screenHeight_ = std::max(1, height);
}

// ---- screen-space drawing ------------------------------------------------------------------------------

void RenderSystem::drawTexture(UiRect screenRect, TextureId texture, Color tint) {
    // Queued for one frame only: render() and finishFrame() both empty the list, so the call
    // belongs between them and must be repeated each frame.
    immediate_.image(screenRect, texture, tint);
}

void RenderSystem::drawTexture(UiRect screenRect, RenderTexture& texture, Color tint) {
    // Gives the texture a valid id even if no camera has drawn into it yet.
    ensureTarget(texture);
    immediate_.image(screenRect, texture.texture(), tint);
}

// Served by the next finishFrame() that has a frame pending. A second request before then replaces
// the first.
void RenderSystem::requestScreenshot(std::string path, int multiplier) {
    screenshot_ = Screenshot{std::move(path), std::clamp(multiplier, 1, 8)};
}

// ---- the frame
// ---------------------------------------------------------------------------------------------

void RenderSystem::snapshot() {
    items_.clear();
    items_.reserve(renderers_.size());
    for (Renderer* r : renderers_) {
        // The name is looked up only when it changes; the parsed kind is kept on the renderer.
        if (r->mesh != r->parsedMesh_) {
            r->parsedMesh_ = r->mesh;
            if (auto kind = meshKindByName(r->mesh))
                r->meshKind_ = *kind;
            else {
                r->meshKind_ = MeshKind::Box;
                log("render: unknown mesh \"" + r->mesh + "\" on \"" + r->gameObject().name() +
                    "\"; drawn as a box");
            }
        }
        SnapItem& s = items_.emplace_back();
        s.item.model = r->transform().localToWorld();
        s.item.mesh = r->meshKind_;
        s.item.material = resolveMaterial(*r);
        s.layer = r->gameObject().layer();
    }
    lampReach_.update(engine(), lights_);
    allLights_.clear();
    for (Light* l : lights_) allLights_.push_back(l->data());

    // Sweep targets whose RenderTexture went away without being removed.
    for (auto it = targets_.begin(); it != targets_.end();) {
        // erase() returns the next valid position, so the iterator advances only in the other
        // branch.
        if (it->owner.expired()) {
            renderer_->destroyRenderTarget(it->target);
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }

    // A copy is sorted because mainCamera() depends on cameras_ staying in registration order.
    std::vector<Camera*> order = cameras_;
    std::sort(order.begin(), order.end(), [](const Camera* a, const Camera* b) {
        bool ta = a->targetTexture.get() != nullptr, tb = b->targetTexture.get() != nullptr;
        if (ta != tb) return ta;  // render textures first, so screen cameras see this frame's pictures
        if (a->depth != b->depth) return a->depth < b->depth;
        // std::sort does not keep the order of equal elements; this last key makes the result the
        // same every frame.
        return a->order_ < b->order_;
    });
    // Entries of views_ are reused to save allocations, so those at viewCount_ and beyond are
    // leftovers that must not be drawn.
    viewCount_ = 0;
    for (Camera* cam : order) {
        RenderTexture* rt = cam->targetTexture.get();
        // A camera whose target cannot be made is left out of this frame.
        if (rt != nullptr && !ensureTarget(*rt)) continue;
        if (viewCount_ >= views_.size()) views_.emplace_back();
        SnapView& sv = views_[viewCount_++];
        sv.toScreen = rt == nullptr;
        sv.depth = cam->depth;
        sv.order = cam->order_;
        float tw = rt ? static_cast<float>(rt->madeWidth_) : static_cast<float>(screenWidth_);
        float th = rt ? static_cast<float>(rt->madeHeight_) : static_cast<float>(screenHeight_);
        RenderView& v = sv.view;
        v.viewport = ViewRect{
            std::clamp(cam->viewportPosition.x, 0.0f, 1.0f), std::clamp(cam->viewportPosition.y, 0.0f, 1.0f),
            std::clamp(cam->viewportSize.x, 0.0f, 1.0f), std::clamp(cam->viewportSize.y, 0.0f, 1.0f)};
        // The aspect is that of the camera's part of the target: the left half of 1920 x 1080
        // gives 960 / 1080, about 0.89. The lower bounds prevent division by zero for an empty
        // viewport.
        float aspect = (tw * std::max(v.viewport.width, 1e-3f)) / (th * std::max(v.viewport.height, 1e-3f));
        v.view = cam->viewMatrix();
        v.projection = cam->projectionMatrix(aspect);
        v.target = rt ? rt->target_ : RenderTargetId{};
        v.scene = viewSettings();
        v.quality = quality_;
        v.clearColor =
            cam->clearFlags == Camera::ClearFlags::Sky || cam->clearFlags == Camera::ClearFlags::SolidColor;
        v.clearDepth = cam->clearFlags != Camera::ClearFlags::Nothing;
        // With fog on, a sky camera clears to the fog colour, so items that fade with distance
        // blend into the background.
        v.clear = cam->clearFlags == Camera::ClearFlags::Sky && scene_.fog.enabled ? scene_.fog.color
                                                                                   : cam->clearColor;
        if (cam->clearFlags == Camera::ClearFlags::Sky && scene_.fog.enabled) v.clear.a = 1.0f;
        sv.items.clear();
        for (const SnapItem& s : items_)
            if (cam->seesLayer(s.layer)) sv.items.push_back(s.item);
        sv.lights = selectLights(allLights_, cam->transform().position(), lightLimit());
        // These point into the view's own vectors, so they are taken after the last push_back, and
        // the vectors must stay untouched until the frame is drawn.
        v.items = sv.items.data();
        v.itemCount = static_cast<int>(sv.items.size());
        v.lights = sv.lights.data();
        v.lightCount = static_cast<int>(sv.lights.size());
    }
}

// Changes a copy, so the scaling does not build up from frame to frame and scene_ keeps the
// authored values.
SceneRenderSettings RenderSystem::viewSettings() const {
    SceneRenderSettings s = scene_;
    if (quality_ == RenderQuality::Low) {
        s.fog.start *= kLowQualityFogScale;
        s.fog.end *= kLowQualityFogScale;
        // Density is divided where distances are multiplied, since exponential fog depends on
        // density times distance. With a scale of 0.5, density 0.01 becomes 0.02, and the fog once
        // seen at 100 m appears at 50 m.
        s.fog.density /= kLowQualityFogScale;
    }
    return s;
}

void RenderSystem::adoptExisting() {
    // Components that went live before this system was added never told it; find them once.
    adopted_ = true;
    engine().visitObjects([this](GameObject& o) {
        for (const auto& c : o.components()) {
            // Components that did register themselves are met here as well; add() ignores them.
            if (!c->isActiveAndEnabled()) continue;
            if (auto* cam = dynamic_cast<Camera*>(c.get()))
                add(*cam);
            else if (auto* light = dynamic_cast<Light*>(c.get()))
                add(*light);
            else if (auto* r = dynamic_cast<Renderer*>(c.get()))
                add(*r);
        }
    });
}

void RenderSystem::render() {
    if (!adopted_) adoptExisting();
    flushLog();
    // The previous frame was not finished by its caller. It is drawn now, before its immediate
    // drawings and its snapshot are overwritten.
    if (pending_) finishFrame();
    immediate_.clear();
    // Without a snapshot nothing becomes pending, and finishFrame() then returns the previous
    // statistics. A requested screenshot forces the frame to be made anyway.
    if (skipDrawing_ && !screenshot_) return;
    snapshot();
    pending_ = true;
}

// Draws the current snapshot at a given size, and can be called again for the same frame, as
// takeScreenshot() does. Only beginFrame is called here; the caller must end the frame.
void RenderSystem::drawFrame(int width, int height, RenderTargetId target, float uiScale) {
    // Render-texture cameras draw into their own targets, then the frame's target is begun for the rest.
    renderer_->beginFrame(width, height, target);
    renderer_->setUiScale(uiScale);
    bool screenCleared = false;
    for (std::size_t i = 0; i < viewCount_; ++i) {
        SnapView& sv = views_[i];
        if (sv.toScreen && !screenCleared && !sv.view.clearColor) {
            // Nothing cleared the screen yet: start from black like an empty frame.
            RenderView clear;
            clear.clear = Color::black();
            renderer_->drawView(clear);
        }
        if (sv.toScreen) screenCleared = true;
        renderer_->drawView(sv.view);
    }
    // No camera drew to the screen, so it is cleared here to keep the UI from landing on old
    // pixels.
    if (!screenCleared) {
        RenderView clear;
        clear.clear = Color::black();
        renderer_->drawView(clear);
    }
    renderer_->drawUi(ui_);
    // Later calls land on top: the UI, then the immediate drawings, then the debug overlay.
    renderer_->drawUi(immediate_);
    if (debugOverlay_) {
        overlay_.clear();
        // On the normal pass these are the previous frame's statistics, since the current ones are
        // known only after endFrame().
        appendDebugOverlay(overlay_, lastStats_,
                           static_cast<double>(engine().time().unscaledDeltaTime) * 1000.0,
                           static_cast<float>(height));
        renderer_->drawUi(overlay_);
    }
}

const FrameStats& RenderSystem::finishFrame() {
    flushLog();
    if (!pending_) return lastStats_;
    pending_ = false;
    drawFrame(screenWidth_, screenHeight_, RenderTargetId{}, 1.0f);
    lastStats_ = renderer_->endFrame();
    // Must come before immediate_ is cleared, because an enlarged screenshot draws that list
    // again.
    if (screenshot_) takeScreenshot();
    immediate_.clear();
    flushLog();
    return lastStats_;
}

void RenderSystem::takeScreenshot() {
    Screenshot shot = *screenshot_;
    // The request is used up before the work starts, so a failed screenshot is not retried on
    // later frames.
    screenshot_.reset();
    std::optional<PixelImage> image;
    if (shot.multiplier == 1) {
        image = renderer_->readPixels(RenderTargetId{});
    } else {
        // Draw the same frame again, bigger, into a target of its own.
        int w = screenWidth_ * shot.multiplier, h = screenHeight_ * shot.multiplier;
        // 1280 x 720 with a multiplier of 2 gives 2560 x 1440. Both sides grow alike, so the
        // aspect in the snapshot still fits, and the UI is scaled by the same factor.
        RenderTargetId big = renderer_->createRenderTarget(w, h);
        if (big) {
            drawFrame(w, h, big, static_cast<float>(shot.multiplier));
            // The returned statistics are dropped, so lastStats_ keeps describing the screen
            // frame.
            renderer_->endFrame();
            image = renderer_->readPixels(big);
            renderer_->destroyRenderTarget(big);
        }
    }
    std::string error;
    if (!image) {
        log("render: screenshot " + shot.path + " failed: the frame could not be read back");
    } else if (!writePngFile(*image, shot.path, &error)) {
        log("render: screenshot failed: " + error);
    } else {
        // Goes straight to the log, since log() would swallow the message for a second screenshot
        // with the same path and size.
        engine().log().info("render: screenshot " + shot.path + " (" + std::to_string(image->width) + "x" +
                            std::to_string(image->height) + ")");
    }
    flushLog();
}

// Scene materials are read into the same library as the shared ones and replace those with the
// same name. Faults bypass the once-only filter, so they are reported again on each load.
void RenderSystem::afterSceneLoad() {
    const Json& settings = engine().sceneSettings();
    std::vector<std::string> faults;
    readSceneRenderSettings(settings, scene_, faults);
    if (settings.is_object() && settings.contains("materials"))
        readMaterials(settings["materials"], materials_, faults);
    for (const std::string& f : faults) engine().log().warn("render: scene settings " + f);
    flushLog();
}

void RenderSystem::beforeSceneUnload() {
    // The reader leaves absent keys alone, so without this reset the next scene would inherit this
    // one's fog and ambient light.
    scene_ = SceneRenderSettings{};
    lampReach_.reset();
}

}  // namespace hp
