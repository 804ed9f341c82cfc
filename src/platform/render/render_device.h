// The draw API the renderer submits to. Two devices implement it: the OpenGL one and the null one used
// headless (tests, the runner, benchmarks), which keeps the same bookkeeping without pixels.
// Everything arrives already prepared on the CPU (culled, sorted, batched), so a device only uploads and
// draws.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/render/render_types.h"

namespace hp {

// Per-instance data of a 3D draw: model matrix, colour, emission (a = 1 when unlit), texture repeat
// (metres per repeat along u and v, 0 = stretched; z = 1 for contact darkening at the foot of the item),
// and the point lights that shade it (indices into the view's point lights, and their weights).
struct InstanceData {
    float model[16];
    float color[4];
    float emission[4];
    float surface[4];
    float lights[4];
    float lightWeights[4];
};

// Consecutive instances sharing a mesh and a texture: one draw call.
struct InstanceGroup {
    MeshKind mesh = MeshKind::Box;
    TextureId texture{};
    bool transparent = false;
    int first = 0;
    int count = 0;
};

// The depth pass of the view's shadow-casting light: what it sees (opaque, lit items only) and the
// world -> light clip matrix the view samples the map with.
struct PreparedShadow {
    int light = -1;  // index into the view's scene-wide lights
    Mat4 lightClip;
    int mapSize = 512;
    bool perspective = false;  // a spot light's map: depth is not linear in distance
    std::span<const InstanceGroup> groups;
    std::span<const InstanceData> instances;
};

struct PreparedView {
    const RenderView* view = nullptr;  // camera, target, clear, fog (items are already in groups)
    std::span<const InstanceGroup> groups;
    std::span<const InstanceData> instances;
    // Directional and spot lights shade every lit fragment (at most kMaxSceneLights); point lights shade
    // the instances that chose them, `pointSlots` at most each.
    std::span<const LightData> sceneLights{};
    std::span<const LightData> pointLights{};
    int pointSlots = 4;
    const PreparedShadow* shadow = nullptr;  // nullptr: no shadows in this pass
    bool contactShading = false;             // darken the foot of standing items (high quality)
    Vec3 eye{};                              // the camera's position in the world (fog, lamp ranking)
};

struct UiVertex {
    float x, y;  // pixels, origin at the top left
    float u, v;  // texture coordinates (t = 0 at the image's bottom row, as GL stores it)
    std::uint8_t r, g, b, a;
};

struct UiBatch {
    TextureId texture{};  // 0: plain colour
    int firstVertex = 0;
    int vertexCount = 0;
};

struct UiMesh {
    std::span<const UiVertex> vertices;  // triangles
    std::span<const UiBatch> batches;
};

struct FrameTarget {
    RenderTargetId target{};  // 0: the screen
    int width = 0;
    int height = 0;
};

class RenderDevice {
  public:
    virtual ~RenderDevice() = default;

    virtual std::string name() const = 0;
    // True when pixels are really produced (false for the null device).
    virtual bool producesPixels() const = 0;

    // Textures: RGBA8 pixels, rows from the top of the image.
    virtual TextureId createTexture(int width, int height, std::span<const std::uint8_t> rgba,
                                    bool smooth) = 0;
    // A surface texture for materials: repeats, mipmapped, its colours in sRGB (filtered in linear light).
    // Devices without that distinction make a smooth texture.
    virtual TextureId createMaterialTexture(int width, int height, std::span<const std::uint8_t> rgba) {
        return createTexture(width, height, rgba, true);
    }
    virtual void destroyTexture(TextureId texture) = 0;
    virtual std::optional<Vec2> textureSize(TextureId texture) const = 0;

    virtual RenderTargetId createRenderTarget(int width, int height) = 0;
    virtual void destroyRenderTarget(RenderTargetId target) = 0;
    // The colour texture of a render target (drawable in the UI and on materials); 0 if unknown.
    virtual TextureId renderTargetTexture(RenderTargetId target) const = 0;

    virtual void beginFrame(const FrameTarget& target) = 0;
    virtual void drawView(const PreparedView& view) = 0;
    virtual void drawUi(const UiMesh& mesh) = 0;
    // Finishes the frame; a screen frame is copied to the window's back buffer (the window swaps).
    virtual void endFrame() = 0;

    // Reads back a render target (0: the last screen frame). Rows from the top.
    virtual std::optional<PixelImage> readPixels(RenderTargetId target) = 0;

    // Draw calls issued since beginFrame.
    virtual int drawCalls() const = 0;
};

}  // namespace hp
