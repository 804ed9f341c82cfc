#include "platform/render/shadow_frustum.h"

#include <algorithm>
#include <cmath>

namespace hp {

int shadowCastingLight(std::span<const LightData> lights) {
    for (std::size_t i = 0; i < lights.size(); ++i)
        if (lights[i].shadows && lights[i].type != LightType::Point) return static_cast<int>(i);
    return -1;
}

std::optional<Mat4> shadowClipMatrix(const LightData& light, const Mat4& view, int mapSize) {
    Vec3 dir = light.direction;
    if (dir.lengthSquared() < 1e-8f) return std::nullopt;
    dir = dir.normalized();
    // Any up hint that is not along the light will do; the map is square.
    Vec3 up = std::abs(dir.y) > 0.95f ? Vec3{0, 0, 1} : Vec3::up();
    Quat rot = Quat::lookRotation(dir, up);
    if (light.type == LightType::Spot) {
        float angle = std::clamp(light.spotAngle + 4.0f, 5.0f, 170.0f);
        float range = std::max(light.range, 0.5f);
        return Mat4::perspective(angle, 1.0f, 0.1f, range) * cameraViewMatrix(light.position, rot);
    }
    if (light.type != LightType::Directional) return std::nullopt;
    const Mat4 camera = view.inverse();
    const Vec3 eye = camera.transformPoint({0, 0, 0});
    Vec3 forward = camera.transformDirection({0, 0, -1});
    forward.y = 0;
    forward = forward.lengthSquared() > 1e-6f ? forward.normalized() : Vec3{0, 0, 0};
    const float r = kDirectionalShadowRadius;
    Vec3 centre = eye + forward * (r * 0.6f);
    // Whole texels across the light's view, so a still scene's shadow edges stay put.
    const float texel = 2.0f * r / static_cast<float>(std::max(mapSize, 1));
    const Vec3 right = rot * Vec3{1, 0, 0}, upAxis = rot * Vec3{0, 1, 0};
    const float a = std::round(dot(centre, right) / texel) * texel;
    const float b = std::round(dot(centre, upAxis) / texel) * texel;
    const float c = dot(centre, dir);
    centre = right * a + upAxis * b + dir * c;
    const float depth = 40.0f;  // metres of level above and below the square the map sees
    return Mat4::ortho(-r, r, -r, r, 0.0f, 2.0f * depth) * cameraViewMatrix(centre - dir * depth, rot);
}

}  // namespace hp
