/*
 * Turns a view's draw items into sorted runs of instances that can be drawn together, either for
 * the camera or for a shadow-casting light. prepare() takes frustum planes from the view's
 * matrices, sorts out the lights, culls items by bounding sphere, sorts the survivors as small
 * entries and walks them once to fill instances and groups. prepareCasters() follows the same
 * cull, sort and fill path with a simpler key and leaves the light lists alone. Both clear and
 * refill the same entry, group and instance lists, so each call replaces what the one before left
 * there.
 */
#include "platform/render/instance_batcher.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/mesh_builder.h"
#include "platform/render/shadow_frustum.h"

namespace hp {

namespace {

struct Plane {
    float a, b, c, d;
};

// A point is inside the clip volume when -w <= x, y, z <= w, so each plane is the fourth row of
// the column-major matrix plus or minus another row, facing inward. With an identity matrix the
// first plane is (1, 0, 0, 1), which means x >= -1.
std::array<Plane, 6> frustumPlanes(const Mat4& clip) {
    auto row = [&](int i) { return Plane{clip.m[i], clip.m[4 + i], clip.m[8 + i], clip.m[12 + i]}; };
    Plane r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Plane p, Plane q, float s) {
        return Plane{p.a + s * q.a, p.b + s * q.b, p.c + s * q.c, p.d + s * q.d};
    };
    std::array<Plane, 6> planes{add(r3, r0, 1),  add(r3, r0, -1), add(r3, r1, 1),
                                add(r3, r1, -1), add(r3, r2, 1),  add(r3, r2, -1)};
    // Unit normals turn the plane equation into a true distance, which sphereVisible() compares
    // with a radius. A near-zero normal is left as it is to avoid dividing by zero.
    for (Plane& p : planes) {
        float len = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
        if (len > 1e-12f) p = {p.a / len, p.b / len, p.c / len, p.d / len};
    }
    return planes;
}

// Rejects a sphere only when it lies wholly behind one plane, so one just outside a corner of the
// frustum may still pass; the test errs towards drawing.
bool sphereVisible(const std::array<Plane, 6>& planes, Vec3 c, float radius) {
    for (const Plane& p : planes)
        if (p.a * c.x + p.b * c.y + p.c * c.z + p.d < -radius) return false;
    return true;
}

// The longest of the three basis columns, so a mesh's bounding radius still covers it under uneven
// scale: scales of 2, 1 and 3 give 3.
float maxAxisScale(const Mat4& m) {
    auto col = [&](int i) {
        return m.m[i * 4] * m.m[i * 4] + m.m[i * 4 + 1] * m.m[i * 4 + 1] + m.m[i * 4 + 2] * m.m[i * 4 + 2];
    };
    return std::sqrt(std::max({col(0), col(1), col(2)}));
}

// Where the eye of a view matrix is: the matrix is a rotation (perhaps mirrored) and a move.
Vec3 eyeOf(const Mat4& view) {
    // The translation is the eye rotated into view space and negated, so the transposed rotation
    // undoes it. The transpose equals the inverse only while the matrix carries no scale.
    const Vec3 t{view.m[12], view.m[13], view.m[14]};
    return {-(view.m[0] * t.x + view.m[1] * t.y + view.m[2] * t.z),
            -(view.m[4] * t.x + view.m[5] * t.y + view.m[6] * t.z),
            -(view.m[8] * t.x + view.m[9] * t.y + view.m[10] * t.z)};
}

// Directional and spot lights into `scene`: the first shadow caster, then spots (the flashlight),
// then the other suns, kMaxSceneLights at most. Point lights whose reach touches the frustum into
// `points`, the nearest kMaxPointLights when more do.
void splitLights(const RenderView& view, Vec3 eye, const std::array<Plane, 6>& planes,
                 std::vector<LightData>& scene, std::vector<LightData>& points) {
    scene.clear();
    points.clear();
    for (int i = 0; i < view.lightCount; ++i) {
        const LightData& l = view.lights[i];
        if (l.type != LightType::Point)
            scene.push_back(l);
        else if (l.range > 0.0f && sphereVisible(planes, l.position, l.range))
            points.push_back(l);
    }
    const int caster = shadowCastingLight(scene);
    // Rotating brings the caster to the front and keeps the others in order, and the partition
    // starts behind it so that no spot overtakes it. Sun A, caster B, spot C becomes B, C, A. The
    // cut to the maximum has to come last, so that it drops the trailing suns first.
    if (caster > 0) std::rotate(scene.begin(), scene.begin() + caster, scene.begin() + caster + 1);
    std::stable_partition(scene.begin() + (caster >= 0 ? 1 : 0), scene.end(),
                          [](const LightData& l) { return l.type == LightType::Spot; });
    if (scene.size() > static_cast<std::size_t>(kMaxSceneLights)) scene.resize(kMaxSceneLights);
    if (points.size() > static_cast<std::size_t>(kMaxPointLights)) {
        // Ranks by distance to the edge of the light's sphere, not to its centre: a lamp 10 away
        // with range 8 scores 2 and beats one 5 away with range 1, which scores 4. The score is
        // negative when the eye is within range.
        auto reach = [&](const LightData& l) { return distance(l.position, eye) - l.range; };
        std::stable_sort(points.begin(), points.end(),
                         [&](const LightData& a, const LightData& b) { return reach(a) < reach(b); });
        points.resize(kMaxPointLights);
    }
}

// Writes every slot, not just the chosen ones, so unused slots carry the defaults of
// InstanceLights.
void setLights(InstanceData& d, const InstanceLights& chosen) {
    for (int k = 0; k < kLightsPerInstance; ++k) {
        d.lights[k] = static_cast<float>(chosen.index[k]);
        d.lightWeights[k] = chosen.weight[k];
    }
}

constexpr std::uint64_t kTransparentBit = 1ull << 63;

// The mesh takes the low 8 bits and the texture starts above them, so equal keys mean the same
// mesh and texture as long as mesh values stay below 256. Texture 3 with mesh 2 gives 3 * 256 + 2
// = 770.
std::uint64_t groupKey(const DrawItem& item, bool transparent) {
    return (transparent ? kTransparentBit : 0) |
           (static_cast<std::uint64_t>(item.material.texture.value) << 8) |
           static_cast<std::uint64_t>(item.mesh);
}

void fillInstance(InstanceData& d, const DrawItem& item) {
    std::memcpy(d.model, item.model.m, sizeof d.model);
    const Material& m = item.material;
    d.color[0] = m.color.r;
    d.color[1] = m.color.g;
    d.color[2] = m.color.b;
    d.color[3] = m.color.a;
    d.emission[0] = m.emission.r;
    d.emission[1] = m.emission.g;
    d.emission[2] = m.emission.b;
    // The spare fourth component carries the unlit flag.
    d.emission[3] = m.unlit ? 1.0f : 0.0f;
    d.surface[0] = m.tile.x;
    d.surface[1] = m.tile.y;
    d.surface[2] = item.mesh == MeshKind::Box && !m.unlit ? 1.0f : 0.0f;
    d.surface[3] = 0.0f;
    setLights(d, InstanceLights{});
}

}  // namespace

InstanceBatcher::InstanceBatcher() {
    for (int k = 0; k < kMeshKindCount; ++k) {
        MeshData mesh = buildMesh(static_cast<MeshKind>(k));
        meshRadius_[k] = mesh.boundingRadius;
        Vec3 half;
        // The largest absolute coordinate per axis gives a box centred on the mesh's origin;
        // vertices from -0.2 to 0.5 along x give a half extent of 0.5.
        for (const MeshVertex& v : mesh.vertices)
            half = {std::max(half.x, std::fabs(v.position.x)), std::max(half.y, std::fabs(v.position.y)),
                    std::max(half.z, std::fabs(v.position.z))};
        meshHalfExtent_[k] = half;
    }
}

PreparedView InstanceBatcher::prepare(const RenderView& view) {
    entries_.clear();
    groups_.clear();
    instances_.clear();
    // Projection times view makes the planes come out in world space, where item centres and light
    // positions are tested.
    const Mat4 clip = view.projection * view.view;
    const auto planes = frustumPlanes(clip);
    const Vec3 eye = eyeOf(view.view);
    // The camera looks down -Z of its view space: the third row of the rotation, negated.
    const Vec3 ahead = Vec3{-view.view.m[2], -view.view.m[6], -view.view.m[10]}.normalized();
    const LightViewer viewer{eye, eye + ahead * kLightFocusDistance};
    splitLights(view, eye, planes, sceneLights_, pointLights_);
    // Kept parallel to pointLights_, entry for entry, so an index picked from this list also names
    // the light in the other.
    pointInfo_.clear();
    for (const LightData& l : pointLights_) pointInfo_.push_back({l.position, l.range, l.reach});
    const int slots = view.quality == RenderQuality::Low ? kLowQualityLightsPerInstance : kLightsPerInstance;
    for (int i = 0; i < view.itemCount; ++i) {
        const DrawItem& item = view.items[i];
        Vec3 centre{item.model.m[12], item.model.m[13], item.model.m[14]};
        float radius = meshRadius_[static_cast<int>(item.mesh)] * maxAxisScale(item.model);
        if (!sphereVisible(planes, centre, radius)) continue;
        bool transparent = item.material.color.a < 0.999f;
        // View depth (distance along the camera's -Z), used to sort transparent items far to near.
        float depth = -(view.view.m[2] * centre.x + view.view.m[6] * centre.y + view.view.m[10] * centre.z +
                        view.view.m[14]);
        entries_.push_back({groupKey(item, transparent), depth, static_cast<std::uint32_t>(i)});
    }
    // Opaque entries come first, ordered by key so that equal meshes and textures sit together.
    // Transparent ones go by depth before key, 9 ahead of 4, because blending needs the far ones
    // drawn first. The index settles ties, since std::sort does not keep equal elements in order.
    std::sort(entries_.begin(), entries_.end(), [](const SortEntry& a, const SortEntry& b) {
        bool ta = (a.key & kTransparentBit) != 0, tb = (b.key & kTransparentBit) != 0;
        if (ta != tb) return !ta;
        if (ta && a.depth != b.depth) return a.depth > b.depth;
        if (a.key != b.key) return a.key < b.key;
        return a.index < b.index;
    });
    // With no more point lights in sight than an instance has slots, every lit instance takes them all
    // (one out of reach or behind a face adds nothing in the shader anyway) and nothing is ranked.
    const bool everyLight = static_cast<int>(pointInfo_.size()) <= slots;
    InstanceLights all;
    // This one choice is built once and shared: three lights in sight give indices 0, 1 and 2 at
    // weight 1.
    if (everyLight) {
        all.count = static_cast<int>(pointInfo_.size());
        for (int k = 0; k < all.count; ++k) {
            all.index[k] = k;
            all.weight[k] = 1.0f;
        }
    }
    instances_.reserve(entries_.size());
    for (const SortEntry& e : entries_) {
        const DrawItem& item = view.items[e.index];
        bool transparent = (e.key & kTransparentBit) != 0;
        // Only neighbours merge, so transparent items in the order A, A, B, A make three groups
        // and keep their depth order.
        if (groups_.empty() || groups_.back().mesh != item.mesh ||
            groups_.back().texture != item.material.texture || groups_.back().transparent != transparent) {
            groups_.push_back(
                {item.mesh, item.material.texture, transparent, static_cast<int>(instances_.size()), 0});
        }
        // The group above has to be opened before this append, because it records the current
        // instance count as its first instance.
        InstanceData& d = instances_.emplace_back();
        fillInstance(d, item);
        if (!item.material.unlit && !pointInfo_.empty())
            setLights(d, everyLight ? all
                                    : pickInstanceLights(pointInfo_, item.model,
                                                         meshHalfExtent_[static_cast<int>(item.mesh)], viewer,
                                                         slots, item.mesh == MeshKind::Box));
        ++groups_.back().count;
    }
    PreparedView prepared;
    // Only the address is kept, so the caller's view must outlive the prepared result.
    prepared.view = &view;
    prepared.eye = eye;
    prepared.groups = groups_;
    prepared.instances = instances_;
    prepared.sceneLights = sceneLights_;
    prepared.pointLights = pointLights_;
    prepared.pointSlots = slots;
    return prepared;
}

PreparedShadow InstanceBatcher::prepareCasters(const RenderView& view, const Mat4& lightClip) {
    entries_.clear();
    groups_.clear();
    instances_.clear();
    const auto planes = frustumPlanes(lightClip);
    for (int i = 0; i < view.itemCount; ++i) {
        const DrawItem& item = view.items[i];
        // Sight markers, blips and glass throw no shadow.
        if (item.material.unlit || item.material.color.a < 0.999f || !item.material.castsShadows) continue;
        Vec3 centre{item.model.m[12], item.model.m[13], item.model.m[14]};
        float radius = meshRadius_[static_cast<int>(item.mesh)] * maxAxisScale(item.model);
        if (!sphereVisible(planes, centre, radius)) continue;
        // Texture plays no part in a caster's group, so the mesh alone is the key, and the depth
        // is a filler the sort below never reads.
        entries_.push_back({static_cast<std::uint64_t>(item.mesh), 0.0f, static_cast<std::uint32_t>(i)});
    }
    std::sort(entries_.begin(), entries_.end(), [](const SortEntry& a, const SortEntry& b) {
        return a.key != b.key ? a.key < b.key : a.index < b.index;
    });
    instances_.reserve(entries_.size());
    for (const SortEntry& e : entries_) {
        const DrawItem& item = view.items[e.index];
        if (groups_.empty() || groups_.back().mesh != item.mesh)
            groups_.push_back({item.mesh, TextureId{}, false, static_cast<int>(instances_.size()), 0});
        fillInstance(instances_.emplace_back(), item);
        ++groups_.back().count;
    }
    PreparedShadow shadow;
    shadow.lightClip = lightClip;
    shadow.groups = groups_;
    shadow.instances = instances_;
    return shadow;
}

}  // namespace hp
