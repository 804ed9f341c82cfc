// Plain data the renderer works with: meshes by kind, materials, lights, fog, views and statistics.
// Nothing here knows about OpenGL; the device turns these into draw calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace hp {

// Texture handle owned by a RenderDevice; 0 means "no texture".
struct TextureTag {};
using TextureId = Handle<TextureTag>;
// Render target (off-screen colour + depth) handle; 0 means "the screen".
struct RenderTargetTag {};
using RenderTargetId = Handle<RenderTargetTag>;

// The primitive meshes every renderer draws with; generated once per device.
enum class MeshKind : std::uint8_t { Box, Sphere, Capsule, Cylinder, Plane, Quad };
inline constexpr int kMeshKindCount = 6;

// "Cube" and "Box" both name the box; names are case-insensitive.
std::optional<MeshKind> meshKindByName(std::string_view name);
const char* meshKindName(MeshKind kind);

struct Material {
    Color color = Color::white();
    Color emission = Color{0, 0, 0, 1};  // rgb added after lighting
    TextureId texture{};                 // multiplied with colour when set
    bool unlit = false;                  // flat colour, no lights and no fog (blips, overlays)
    // Metres of surface one repeat of the texture covers along a face's two axes. 0 stretches the texture
    // once over each face (signs, screens, the locker door); above 0, box faces and planes repeat it at
    // that real size whatever the object's scale, so a 40 cm block stays 40 cm on a wall of any length.
    Vec2 tile{0, 0};
    bool castsShadows = true;  // false for ceilings, which would otherwise shade every floor under them
    constexpr bool operator==(const Material&) const = default;
};

enum class LightType : int { Directional = 0, Point = 1, Spot = 2 };
// Lights one fragment is shaded by: up to kMaxSceneLights directional and spot lights that shade the
// whole view (the sun and the flashlight: the shadow caster first, then spots, then other suns), and
// the point lights its instance chose (light_picker.h).
inline constexpr int kMaxSceneLights = 2;
inline constexpr int kMaxLights = 8;

// A world box (axis-aligned) a point lamp's light stays in, its room (lamp_reach.h): the light reaches
// zero at the faces and is whole from `edge` inside them. The default box is as good as none.
struct LampReach {
    Vec3 min{-1e6f, -1e6f, -1e6f};
    Vec3 max{1e6f, 1e6f, 1e6f};
    float edge = 0.5f;
    constexpr bool operator==(const LampReach&) const = default;
};

struct LightData {
    LightType type = LightType::Directional;
    Vec3 position;             // world, point and spot
    Vec3 direction{0, -1, 0};  // world, the way the light shines (directional and spot)
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;      // point and spot: light reaches zero at this distance
    float spotAngle = 30.0f;  // full cone angle in degrees
    bool shadows = false;     // directional and spot: casts shadows (the first such light of a view does)
    LampReach reach;          // point: the box its light stays in
};

enum class FogMode : int { Linear = 0, Exponential = 1, ExponentialSquared = 2 };

struct FogSettings {
    bool enabled = false;
    Color color{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode mode = FogMode::Linear;
    float start = 0.0f;
    float end = 300.0f;
    float density = 0.01f;
};

// How much the renderer spends on looks. Low (the player's "low quality" choice, slow phones) draws no
// shadows and no contact darkening; high draws both.
enum class RenderQuality : int { Low = 0, High = 1 };

// What a scene file says about the look of the whole scene.
struct SceneRenderSettings {
    FogSettings fog;
    Color ambient{0.25f, 0.25f, 0.28f, 1.0f};
};

// Fog factor as the shader computes it: 1 = no fog, 0 = only fog colour, at a view distance.
float fogVisibility(const FogSettings& fog, float distance);

// A normalized rectangle of the target (0..1), origin at the bottom left as cameras define it.
struct ViewRect {
    float x = 0, y = 0, width = 1, height = 1;
    constexpr bool operator==(const ViewRect&) const = default;
};

struct DrawItem {
    Mat4 model;
    MeshKind mesh = MeshKind::Box;
    Material material;
};

// Everything one camera pass needs: where it looks, where it draws, what the scene looks like, and what to
// draw.
struct RenderView {
    Mat4 view;                // world -> view (camera looks down -Z in view space)
    Mat4 projection;          // view -> clip
    RenderTargetId target{};  // 0: the frame's own target
    ViewRect viewport;
    bool clearColor = true;
    bool clearDepth = true;
    Color clear = Color::black();
    SceneRenderSettings scene;
    const LightData* lights = nullptr;  // the lights of the view (the renderer sorts out which shade what)
    int lightCount = 0;
    const DrawItem* items = nullptr;
    int itemCount = 0;
    RenderQuality quality = RenderQuality::High;
};

// View matrix of a camera at `position` with `rotation` (+Z forward, +X right on screen, +Y up).
Mat4 cameraViewMatrix(Vec3 position, Quat rotation);

struct FrameStats {
    int drawCalls = 0;  // every draw call issued (3D and UI)
    int views = 0;      // camera passes
    int objects = 0;    // 3D items submitted
    int instances = 0;  // 3D items drawn after culling
    int uiQuads = 0;    // UI quads including glyphs
    int triangles = 0;
    double frameMilliseconds = 0;  // as told by the caller (debug overlay)
};

// An 8-bit RGBA image, rows from the top.
struct PixelImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4
    struct Rgba {
        std::uint8_t r, g, b, a;
    };
    Rgba at(int x, int y) const {
        const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

}  // namespace hp
