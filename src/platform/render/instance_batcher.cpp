#include "platform/render/instance_batcher.h"

#include <algorithm>
#include <cstring>

#include "platform/render/mesh_builder.h"

namespace hp {

namespace {

struct Plane {
    float a, b, c, d;
};

std::array<Plane, 6> frustumPlanes(const Mat4& clip) {
    auto row = [&](int i) { return Plane{clip.m[i], clip.m[4 + i], clip.m[8 + i], clip.m[12 + i]}; };
    Plane r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Plane p, Plane q, float s) {
        return Plane{p.a + s * q.a, p.b + s * q.b, p.c + s * q.c, p.d + s * q.d};
    };
    std::array<Plane, 6> planes{add(r3, r0, 1),  add(r3, r0, -1), add(r3, r1, 1),
                                add(r3, r1, -1), add(r3, r2, 1),  add(r3, r2, -1)};
    for (Plane& p : planes) {
        float len = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
        if (len > 1e-12f) p = {p.a / len, p.b / len, p.c / len, p.d / len};
    }
    return planes;
}

bool sphereVisible(const std::array<Plane, 6>& planes, Vec3 c, float radius) {
    for (const Plane& p : planes)
        if (p.a * c.x + p.b * c.y + p.c * c.z + p.d < -radius) return false;
    return true;
}

float maxAxisScale(const Mat4& m) {
    auto col = [&](int i) {
        return m.m[i * 4] * m.m[i * 4] + m.m[i * 4 + 1] * m.m[i * 4 + 1] + m.m[i * 4 + 2] * m.m[i * 4 + 2];
    };
    return std::sqrt(std::max({col(0), col(1), col(2)}));
}

constexpr std::uint64_t kTransparentBit = 1ull << 63;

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
    d.emission[3] = m.unlit ? 1.0f : 0.0f;
    d.surface[0] = m.tile.x;
    d.surface[1] = m.tile.y;
    d.surface[2] = item.mesh == MeshKind::Box && !m.unlit ? 1.0f : 0.0f;
    d.surface[3] = 0.0f;
}

}  // namespace

InstanceBatcher::InstanceBatcher() {
    for (int k = 0; k < kMeshKindCount; ++k)
        meshRadius_[k] = buildMesh(static_cast<MeshKind>(k)).boundingRadius;
}

PreparedView InstanceBatcher::prepare(const RenderView& view) {
    entries_.clear();
    groups_.clear();
    instances_.clear();
    const Mat4 clip = view.projection * view.view;
    const auto planes = frustumPlanes(clip);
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
    std::sort(entries_.begin(), entries_.end(), [](const SortEntry& a, const SortEntry& b) {
        bool ta = (a.key & kTransparentBit) != 0, tb = (b.key & kTransparentBit) != 0;
        if (ta != tb) return !ta;
        if (ta && a.depth != b.depth) return a.depth > b.depth;
        if (a.key != b.key) return a.key < b.key;
        return a.index < b.index;
    });
    instances_.reserve(entries_.size());
    for (const SortEntry& e : entries_) {
        const DrawItem& item = view.items[e.index];
        bool transparent = (e.key & kTransparentBit) != 0;
        if (groups_.empty() || groups_.back().mesh != item.mesh ||
            groups_.back().texture != item.material.texture || groups_.back().transparent != transparent) {
            groups_.push_back(
                {item.mesh, item.material.texture, transparent, static_cast<int>(instances_.size()), 0});
        }
        fillInstance(instances_.emplace_back(), item);
        ++groups_.back().count;
    }
    return PreparedView{&view, groups_, instances_};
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
