#include "platform/render/lamp_reach.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace hp {

namespace {

constexpr float kNoHit = std::numeric_limits<float>::infinity();

// What a ray along one side stops at.
enum class Stops { AtWalls, AtFloors, AtAnything };

bool stopsAt(const StaticBox& box, Stops stops) {
    switch (stops) {
        case Stops::AtWalls:
            return !box.walkable;
        case Stops::AtFloors:
            return box.walkable;
        case Stops::AtAnything:
            return true;
    }
    return true;
}

struct Crossing {
    float entry = kNoHit;  // where the ray enters the nearest solid box
    float exit = kNoHit;   // and where it comes out of it
};

// Where a ray from `origin` along the unit `direction` enters and leaves `box`; nothing when it misses,
// when it starts inside (a lamp's own fitting does not hide it) or when the box is beyond `reach`.
Crossing cross(const StaticBox& box, Vec3 origin, Vec3 direction, float reach) {
    const Quat toLocal = box.rotation.conjugate();
    const Vec3 o = toLocal * (origin - box.center);
    const Vec3 d = toLocal * direction;
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
    const float hs[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
    float near = -kNoHit, far = kNoHit;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(ds[i]) < 1e-8f) {
            if (std::abs(os[i]) > hs[i]) return {};
            continue;
        }
        float a = (-hs[i] - os[i]) / ds[i], b = (hs[i] - os[i]) / ds[i];
        if (a > b) std::swap(a, b);
        near = std::max(near, a);
        far = std::min(far, b);
    }
    if (near > far || near <= 0.0f || near > reach) return {};
    return {near, far};
}

Crossing nearest(std::span<const StaticBox> walls, std::span<const std::size_t> candidates, Vec3 origin,
                 Vec3 direction, float reach, Stops stops) {
    Crossing best;
    for (std::size_t i : candidates) {
        if (!stopsAt(walls[i], stops)) continue;
        const Crossing c = cross(walls[i], origin, direction, reach);
        if (c.entry < best.entry) best = c;
    }
    return best;
}

struct Side {
    Vec3 direction;
    Vec3 across;   // the way its parallel rays spread
    int openPlus;  // the sides along `across` (indices below), which bound how far the spread may go
    int openMinus;
    Stops stops;
};

// +x, -x, +z, -z, +y, -y.
constexpr std::array<Side, 6> kSides = {{
    {{1, 0, 0}, {0, 0, 1}, 2, 3, Stops::AtWalls},
    {{-1, 0, 0}, {0, 0, 1}, 2, 3, Stops::AtWalls},
    {{0, 0, 1}, {1, 0, 0}, 0, 1, Stops::AtWalls},
    {{0, 0, -1}, {1, 0, 0}, 0, 1, Stops::AtWalls},
    {{0, 1, 0}, {1, 0, 0}, 0, 1, Stops::AtAnything},
    {{0, -1, 0}, {1, 0, 0}, 0, 1, Stops::AtFloors},
}};

}  // namespace

WorldBounds boundsOf(const StaticBox& box) {
    const Vec3 ax = box.rotation * Vec3{box.halfExtents.x, 0, 0};
    const Vec3 ay = box.rotation * Vec3{0, box.halfExtents.y, 0};
    const Vec3 az = box.rotation * Vec3{0, 0, box.halfExtents.z};
    const Vec3 e{std::abs(ax.x) + std::abs(ay.x) + std::abs(az.x),
                 std::abs(ax.y) + std::abs(ay.y) + std::abs(az.y),
                 std::abs(ax.z) + std::abs(ay.z) + std::abs(az.z)};
    return {box.center - e, box.center + e};
}

LampReach lampReach(Vec3 position, float range, std::span<const StaticBox> walls) {
    LampReach out;
    if (!(range > 0.0f) || !std::isfinite(range)) return out;
    const Vec3 r{range, range, range};
    const WorldBounds around{position - r, position + r};
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < walls.size(); ++i)
        if (overlaps(boundsOf(walls[i]), around)) candidates.push_back(i);

    // Straight out from the lamp first: how open each side is bounds how far its neighbours' parallel
    // rays may spread, so none of them starts beyond a wall, in the next room.
    std::array<Crossing, 6> centre;
    std::array<float, 6> open{};
    for (std::size_t s = 0; s < kSides.size(); ++s) {
        centre[s] = nearest(walls, candidates, position, kSides[s].direction, range, kSides[s].stops);
        open[s] = std::min(centre[s].entry, range);
    }
    std::array<Crossing, 6> side;
    float edge = kLampEdge;
    for (std::size_t s = 0; s < kSides.size(); ++s) {
        const Side& at = kSides[s];
        std::array<Crossing, 5> rays;
        rays[0] = centre[s];
        const float steps[4] = {-2, -1, 1, 2};
        for (int k = 0; k < 4; ++k) {
            float offset = steps[k] * kLampRaySpread;
            offset = offset > 0 ? std::min(offset, 0.8f * open[static_cast<std::size_t>(at.openPlus)])
                                : std::max(offset, -0.8f * open[static_cast<std::size_t>(at.openMinus)]);
            rays[static_cast<std::size_t>(k) + 1] =
                nearest(walls, candidates, position + at.across * offset, at.direction, range, at.stops);
        }
        std::nth_element(rays.begin(), rays.begin() + 2, rays.end(),
                         [](const Crossing& a, const Crossing& b) { return a.entry < b.entry; });
        side[s] = rays[2];
        // Walls set the edge; a floor's or a slab's thickness does not (nobody sees their far sides).
        if (side[s].entry != kNoHit && at.stops == Stops::AtWalls)
            edge = std::min(edge, side[s].exit - side[s].entry);
    }
    edge = std::max(edge, kThinnestLampEdge);
    float bound[6];
    for (std::size_t s = 0; s < kSides.size(); ++s)
        bound[s] = side[s].entry == kNoHit ? range + edge : side[s].entry + edge;
    out.max = {position.x + bound[0], position.y + bound[4], position.z + bound[2]};
    out.min = {position.x - bound[1], position.y - bound[5], position.z - bound[3]};
    out.edge = edge;
    return out;
}

}  // namespace hp
