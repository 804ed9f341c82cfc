// Lifecycle and reflection of the render components: each registers with the render system while live.
#include <algorithm>

#include "platform/core/engine.h"
#include "platform/render/render_system.h"

namespace hp {

// ---- Camera ---------------------------------------------------------------------------------------------

void Camera::reflect(ClassBuilder<Camera>& c) {
    // The strings are the names the fields are registered under and need not match the members
    // (Light gives its type as lightType), so a string should stay as it is when its member is
    // renamed.
    c.field("depth", &Camera::depth)
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("cullingMask", &Camera::cullingMask)
        .field("clearFlags", &Camera::clearFlags)
        .field("clearColor", &Camera::clearColor)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("viewportPosition", &Camera::viewportPosition)
        .field("viewportSize", &Camera::viewportSize)
        .field("targetTexture", &Camera::targetTexture);
}

Mat4 Camera::viewMatrix() const {
    return cameraViewMatrix(transform().position(), transform().rotation());
}

Mat4 Camera::projectionMatrix(float aspect) const {
    // Keeps near above zero and far beyond near, so the projection has some depth to divide by: 0
    // and 0 become 0.0001 and 0.0011.
    float n = std::max(nearClipPlane, 1e-4f);
    float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        // orthographicSize is half the height: 5 at an aspect of 2 shows 20 wide by 10 high.
        float h = orthographicSize;
        return Mat4::ortho(-h * aspect, h * aspect, -h, h, n, f);
    }
    return Mat4::perspective(std::clamp(fieldOfView, 1.0f, 179.0f), aspect, n, f);
}

Vec3 Camera::worldToViewportPoint(Vec3 world, float aspect) const {
    Mat4 clip = projectionMatrix(aspect) * viewMatrix();
    // m is stored by columns, so each line below takes one row: x, y and w. The z row is left out
    // because the depth handed back is the distance along the camera's forward axis, which is
    // negative behind it.
    const float* m = clip.m;
    float x = m[0] * world.x + m[4] * world.y + m[8] * world.z + m[12];
    float y = m[1] * world.x + m[5] * world.y + m[9] * world.z + m[13];
    float w = m[3] * world.x + m[7] * world.y + m[11] * world.z + m[15];
    float distance = dot(world - transform().position(), transform().forward());
    // With w near zero the division would blow up, so the middle of the view is given instead.
    // Otherwise -1..1 maps to 0..1: x = 1 with w = 2 gives 0.75.
    if (std::fabs(w) < 1e-6f) return {0.5f, 0.5f, distance};
    return {x / w * 0.5f + 0.5f, y / w * 0.5f + 0.5f, distance};
}

void Camera::onEnable() {
    if (auto* s = engine().system<RenderSystem>()) s->add(*this);
}
void Camera::onDisable() {
    if (!registered_) return;
    if (auto* s = engine().system<RenderSystem>()) s->remove(*this);
}

// ---- Light ----------------------------------------------------------------------------------------------

void Light::reflect(ClassBuilder<Light>& c) {
    c.field("lightType", &Light::type)  // "type" names the component in a scene entry
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("shadows", &Light::shadows);
}

LightData Light::data() const {
    LightData d;
    d.type = type;
    d.position = transform().position();
    d.direction = transform().forward();
    d.color = color;
    d.intensity = intensity;
    d.range = range;
    d.spotAngle = spotAngle;
    d.shadows = shadows;
    // reach_ is filled in by LampReachTracker::update(), so a point light's data is only as fresh
    // as the last update; other types keep the default reach.
    if (type == LightType::Point) d.reach = reach_;
    return d;
}

std::vector<LightData> selectLights(std::span<const LightData> lights, Vec3 eye, int max) {
    std::vector<LightData> out(lights.begin(), lights.end());
    // When all of them fit they come back in the order given, unsorted; a negative max counts as
    // 0.
    if (out.size() <= static_cast<std::size_t>(std::max(0, max))) return out;
    auto score = [&](const LightData& l) {
        if (l.type == LightType::Directional) return -1e30f;
        if (l.shadows) return -1e29f;  // the shadow caster is kept wherever it is
        // How far the eye is outside the light's range, negative when inside: a range of 10 seen
        // from 12 away scores 2 and comes before a range of 3 seen from 6 away, which scores 3.
        return distance(l.position, eye) - l.range;
    };
    // Stable, so lights with equal scores, such as two directional ones, keep the order they came
    // in and the same list gives the same choice.
    std::stable_sort(out.begin(), out.end(),
                     [&](const LightData& a, const LightData& b) { return score(a) < score(b); });
    out.resize(static_cast<std::size_t>(std::max(0, max)));
    return out;
}

void Light::onEnable() {
    if (auto* s = engine().system<RenderSystem>()) s->add(*this);
}
void Light::onDisable() {
    // onRemove() runs this as well, so a light that is not registered has to be turned away here.
    if (!registered_) return;
    if (auto* s = engine().system<RenderSystem>()) s->remove(*this);
}

// ---- Renderer -------------------------------------------------------------------------------------------

void Renderer::reflect(ClassBuilder<Renderer>& c) {
    c.field("mesh", &Renderer::mesh)
        .field("color", &Renderer::color)
        .field("emission", &Renderer::emission)
        .field("texture", &Renderer::texture)
        .field("unlit", &Renderer::unlit)
        .field("tile", &Renderer::tile)
        .field("castsShadows", &Renderer::castsShadows)
        .field("materials", &Renderer::materials)
        .field("renderTexture", &Renderer::renderTexture)
        .op("SetMaterial", &Renderer::SetMaterial);
}

bool Renderer::setMaterial(int index, std::string name) {
    if (index < 0) return false;
    // Growing leaves empty names in between: index 2 on an empty list gives two empty names and
    // then this one. The negative check has to come first, as the cast would turn -1 into a huge
    // index.
    if (static_cast<std::size_t>(index) >= materials.size())
        materials.resize(static_cast<std::size_t>(index) + 1);
    materials[static_cast<std::size_t>(index)] = std::move(name);
    return true;
}

std::string Renderer::materialName(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= materials.size()) return {};
    return materials[static_cast<std::size_t>(index)];
}

void Renderer::onEnable() {
    if (auto* s = engine().system<RenderSystem>()) s->add(*this);
}
void Renderer::onDisable() {
    if (slot_ < 0) return;
    if (auto* s = engine().system<RenderSystem>()) s->remove(*this);
}

// ---- RenderTexture --------------------------------------------------------------------------------------

void RenderTexture::onRemove() {
    if (!target_) return;
    if (auto* s = engine().system<RenderSystem>()) s->remove(*this);
}

// ---- registration ---------------------------------------------------------------------------------------

void registerRenderTypes(Registry& registry) {
    registry.add<Camera>("Camera");
    registry.add<Light>("Light");
    registry.add<Renderer>("Renderer");
    // Adds no fields to those of Renderer, but needs a name of its own here; a SkinnedMeshRenderer
    // differs in starting out as a capsule instead of a box.
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    registry.add<RenderTexture>("RenderTexture");
}

}  // namespace hp
