/*
 * Maps mesh names to kinds and back, and computes the fog factor and a camera's view matrix. The
 * functions share no state beyond one constant name table, and each result depends on the
 * arguments alone. An unknown name gives nullopt, so the caller picks the fallback.
 */
#include "platform/render/render_types.h"

#include <array>
#include <cctype>
#include <cmath>

namespace hp {

namespace {
struct MeshName {
    const char* name;
    MeshKind kind;
};
// Two names share MeshKind::Box, so names do not round-trip: "Cube" parses to Box, and
// meshKindName then answers "Box".
constexpr std::array<MeshName, 7> kMeshNames{{{"Box", MeshKind::Box},
                                              {"Cube", MeshKind::Box},
                                              {"Sphere", MeshKind::Sphere},
                                              {"Capsule", MeshKind::Capsule},
                                              {"Cylinder", MeshKind::Cylinder},
                                              {"Plane", MeshKind::Plane},
                                              {"Quad", MeshKind::Quad}}};

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

std::optional<MeshKind> meshKindByName(std::string_view name) {
    for (const MeshName& m : kMeshNames)
        if (equalsIgnoreCase(m.name, name)) return m.kind;
    return std::nullopt;
}

const char* meshKindName(MeshKind kind) {
    switch (kind) {
        case MeshKind::Box:
            return "Box";
        case MeshKind::Sphere:
            return "Sphere";
        case MeshKind::Capsule:
            return "Capsule";
        case MeshKind::Cylinder:
            return "Cylinder";
        case MeshKind::Plane:
            return "Plane";
        case MeshKind::Quad:
            return "Quad";
    }
    return "Box";
}

float fogVisibility(const FogSettings& fog, float distance) {
    if (!fog.enabled) return 1.0f;
    switch (fog.mode) {
        case FogMode::Linear: {
            float span = fog.end - fog.start;
            // A span of zero or less would divide by zero or invert the ramp, so fog becomes a
            // hard step at end. Otherwise start 100, end 300 and distance 150 give 150 / 200 =
            // 0.75.
            if (span <= 1e-6f) return distance < fog.end ? 1.0f : 0.0f;
            return clamp01((fog.end - distance) / span);
        }
        case FogMode::Exponential:
            return clamp01(std::exp(-fog.density * distance));
        case FogMode::ExponentialSquared: {
            float d = fog.density * distance;
            return clamp01(std::exp(-d * d));
        }
    }
    return 1.0f;
}

Mat4 cameraViewMatrix(Vec3 position, Quat rotation) {
    Vec3 r = rotation * Vec3::right();
    Vec3 u = rotation * Vec3::up();
    Vec3 f = rotation * Vec3::forward();
    Mat4 v;
    v.m[0] = r.x;
    v.m[4] = r.y;
    v.m[8] = r.z;
    v.m[1] = u.x;
    v.m[5] = u.y;
    v.m[9] = u.z;
    // Forward is negated because view space looks down -Z.
    v.m[2] = -f.x;
    v.m[6] = -f.y;
    v.m[10] = -f.z;
    // Translation is the camera position measured along its own axes. Unrotated at (0, 0, 5),
    // m[14] is 5, so a point at z = 8 lands at -8 + 5 = -3, in front.
    v.m[12] = -dot(r, position);
    v.m[13] = -dot(u, position);
    v.m[14] = dot(f, position);
    return v;
}

}  // namespace hp
