// The engine's rendering module. In frame slot 7 (render) it takes a snapshot of every live camera, light
// and renderer; the immediate-mode pass (scripts' onDraw) then adds screen draws; finishFrame() draws the
// frame: cameras with render textures first, then screen cameras by depth, then the UI list, then the
// immediate draws and the debug overlay, and takes a requested screenshot. The windowed app calls
// finishFrame() before swapping; headless, the next render() finishes the previous frame.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/system.h"
#include "platform/render/camera.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/lamp_reach_tracker.h"
#include "platform/render/light.h"
#include "platform/render/light_picker.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_texture.h"

namespace hp {

struct RenderSystemSettings {
    int screenWidth = 1024;
    int screenHeight = 576;
    std::string assetRoot;  // where texture paths start; its materials.json is the shared material library
    std::string fontPath;   // empty: DejaVu Sans from the system
};

class RenderSystem : public System {
  public:
    // `device` nullptr: the null device (headless).
    explicit RenderSystem(std::unique_ptr<RenderDevice> device = nullptr, RenderSystemSettings settings = {});
    ~RenderSystem() override;

    FrameRenderer& renderer() { return *renderer_; }
    bool headless() const { return !renderer_->device().producesPixels(); }
    // For runs nothing will show (headless, no screenshot): render() then reads no renderer, builds no
    // snapshot and draws nothing, so no instance batches are made; scripts' onDraw calls are dropped at
    // the next render(). A requested screenshot still snapshots and draws its frame.
    void setSkipDrawing(bool skip) { skipDrawing_ = skip; }
    bool skipDrawing() const { return skipDrawing_; }

    // --- screen ------------------------------------------------------------------------------------
    void setScreenSize(int width, int height);
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

    // --- scene look ----------------------------------------------------------------------------------
    // The scene loader sets these; scene settings with "fog"/"ambientLight"/"materials" are also applied
    // after each scene load. Scripts may change fog at run time (the cutscenes switch it off).
    void setSceneSettings(const SceneRenderSettings& s) { scene_ = s; }
    SceneRenderSettings& sceneSettings() { return scene_; }
    void setFogEnabled(bool on) { scene_.fog.enabled = on; }
    // Shadows and contact darkening are drawn at high quality only (the player's graphics choice).
    void setQuality(RenderQuality q) { quality_ = q; }
    RenderQuality quality() const { return quality_; }

    void defineMaterial(const std::string& name, const MaterialDesc& material) {
        materials_[name] = material;
    }
    const MaterialDesc* material(std::string_view name) const;
    // The material a renderer draws with (its materials[0], or its own fields).
    Material resolveMaterial(Renderer& r);

    // Low quality also draws the fog at `kLowQualityFogScale` of the scene's distances (the view ends
    // sooner) and shades each item with fewer point lights (light_picker.h).
    static constexpr float kLowQualityFogScale = 0.6f;
    // The scene settings a view is drawn with at the current quality.
    SceneRenderSettings viewSettings() const;
    // Lights handed to a view: the suns and spots and the point lights its items choose from.
    static constexpr int lightLimit() { return kMaxSceneLights + kMaxPointLights; }

    // --- cameras ---------------------------------------------------------------------------------------
    // The enabled camera tagged "MainCamera" (the first one enabled), or nullptr.
    Camera* mainCamera() const;
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    // Where each point lamp's light stops (its room), kept up to date for every frame drawn.
    const LampReachTracker& lampReach() const { return lampReach_; }
    std::size_t rendererCount() const { return renderers_.size(); }

    // --- screen-space drawing -------------------------------------------------------------------------
    // The UI module's list: drawn after the 3D pass every frame; its owner clears and refills it.
    UiDrawList& ui() { return ui_; }
    // Immediate-mode draws (onDraw): cleared after each frame is drawn.
    UiDrawList& immediate() { return immediate_; }
    // Draws a texture (an image or a render texture's picture) into a screen rectangle this frame.
    void drawTexture(UiRect screenRect, TextureId texture, Color tint = Color::white());
    void drawTexture(UiRect screenRect, RenderTexture& texture, Color tint = Color::white());
    TextSize measureText(std::string_view text, float size, float wrapWidth = 0) {
        return renderer_->measureText(text, size, wrapWidth);
    }
    // Texture by asset path (cached); 0 when missing (logged once).
    TextureId texture(const std::string& assetPath) { return renderer_->texture(assetPath); }

    // --- screenshots and statistics -------------------------------------------------------------------
    // Written as PNG when the current frame finishes, at `multiplier` times the screen size.
    void requestScreenshot(std::string path, int multiplier = 1);
    bool screenshotPending() const { return screenshot_.has_value(); }
    void setDebugOverlay(bool on) { debugOverlay_ = on; }
    bool debugOverlay() const { return debugOverlay_; }
    const FrameStats& lastFrameStats() const { return lastStats_; }

    // --- frame ---------------------------------------------------------------------------------------
    void render() override;
    // Draws the frame snapshot taken by render(); returns its statistics. Safe to call when none is pending.
    const FrameStats& finishFrame();

    void afterSceneLoad() override;
    void beforeSceneUnload() override;

    // Component bookkeeping (components call these from onEnable/onDisable).
    void add(Camera& c);
    void remove(Camera& c);
    void add(Light& l);
    void remove(Light& l);
    void add(Renderer& r);
    void remove(Renderer& r);
    void remove(RenderTexture& t);
    // Makes (or remakes after a size change) the texture's device target; false when the device refused.
    bool ensureTarget(RenderTexture& t);

  private:
    struct SnapItem {
        DrawItem item;
        int layer;
    };
    struct SnapView {
        RenderView view;
        std::vector<DrawItem> items;
        std::vector<LightData> lights;
        bool toScreen = true;
        float depth = 0;
        std::uint64_t order = 0;
    };
    void log(const std::string& line);
    void loadSharedMaterials(const std::string& assetRoot);
    void flushLog();  // only once attached to an engine
    void snapshot();
    void adoptExisting();
    void drawFrame(int width, int height, RenderTargetId target, float uiScale);
    void takeScreenshot();

    std::unique_ptr<FrameRenderer> renderer_;
    int screenWidth_ = 1024, screenHeight_ = 576;
    SceneRenderSettings scene_;
    RenderQuality quality_ = RenderQuality::High;
    MaterialLibrary materials_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<Renderer*> renderers_;
    struct TargetRecord {
        std::weak_ptr<Component> owner;  // the RenderTexture; its target is freed once it is gone
        const RenderTexture* texture;
        RenderTargetId target;
    };
    std::vector<TargetRecord> targets_;
    std::uint64_t nextCameraOrder_ = 1;
    std::vector<SnapItem> items_;
    std::vector<LightData> allLights_;
    LampReachTracker lampReach_;
    std::vector<SnapView> views_;
    std::size_t viewCount_ = 0;
    UiDrawList ui_, immediate_, overlay_;
    bool pending_ = false;
    bool adopted_ = false;
    bool debugOverlay_ = false;
    bool skipDrawing_ = false;
    struct Screenshot {
        std::string path;
        int multiplier;
    };
    std::optional<Screenshot> screenshot_;
    FrameStats lastStats_;
    std::vector<std::string> loggedOnce_;
    std::vector<std::string> pendingLog_;
};

// Registers Camera, Light, Renderer, MeshRenderer, SkinnedMeshRenderer and RenderTexture.
void registerRenderTypes(Registry& registry);

}  // namespace hp
