// A camera: where the scene is seen from, what it sees (layers by culling mask), and where it draws
// (the screen, or a render texture). Cameras draw by depth, lowest first; the main camera is the
// enabled one tagged "MainCamera".
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/render/render_texture.h"

namespace hp {

class Camera : public Component {
  public:
    enum class ClearFlags : int {
        Sky = 0,         // the fog colour while fog is on, else clearColor
        SolidColor = 1,  // clearColor
        DepthOnly = 2,   // keep what earlier cameras drew
        Nothing = 3,
    };

    float depth = 0;
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    int cullingMask = -1;  // bit n set: layer n is drawn
    ClearFlags clearFlags = ClearFlags::Sky;
    Color clearColor{0.19f, 0.30f, 0.47f, 1.0f};
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height in world units
    Vec2 viewportPosition{0, 0};    // normalized, bottom left
    Vec2 viewportSize{1, 1};
    Ref<RenderTexture> targetTexture;  // empty: the screen

    static void reflect(ClassBuilder<Camera>& c);

    bool seesLayer(int layer) const {
        return layer >= 0 && layer < 32 && ((static_cast<unsigned>(cullingMask) >> layer) & 1u) != 0;
    }
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const;
    // A world point to normalized viewport coordinates (0..1, bottom left) and its distance in front.
    Vec3 worldToViewportPoint(Vec3 world, float aspect) const;

    void onEnable() override;
    void onDisable() override;
    void onRemove() override { onDisable(); }

  private:
    friend class RenderSystem;
    bool registered_ = false;
    std::uint64_t order_ = 0;
};

}  // namespace hp
