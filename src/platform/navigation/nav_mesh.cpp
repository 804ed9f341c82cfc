/*
 * Wraps a built Detour mesh and answers nearest-point, path and outline requests in the project's
 * own vector type. Points are converted to Detour's float triples, snapped to a polygon, searched,
 * and converted back. Path finding runs in two stages: a corridor of polygons first, then the
 * corners of the shortest line pulled through it. The searches share one Detour query that holds
 * working state, so despite const they must not run on two threads at once.
 */
#include "platform/navigation/nav_mesh.h"

#include <DetourCommon.h>

#include "platform/navigation/internal/detour_mesh.h"

namespace hp {
namespace {

constexpr int kMaxPathPolys = 2048;
constexpr int kMaxPathCorners = 512;

}  // namespace

NavMeshBuild NavMesh::build(const NavGeometry& geometry, const NavBuildSettings& settings) {
    NavMeshBuild result;
    std::unique_ptr<Impl> impl = buildDetourMesh(geometry, settings, result.error);
    // The constructor is private, which std::make_unique cannot call; on failure mesh stays null
    // and error holds the reason.
    if (impl) result.mesh.reset(new NavMesh(std::move(impl)));
    return result;
}

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NavMesh::~NavMesh() = default;

int NavMesh::polygonCount() const {
    return impl_->polygonCount;
}
const NavBuildSettings& NavMesh::settings() const {
    return impl_->settings;
}

std::vector<std::vector<Vec3>> NavMesh::polygonOutlines() const {
    std::vector<std::vector<Vec3>> out;
    const dtNavMesh& mesh = *impl_->mesh;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        // Tile slots can be empty, which shows as a missing header.
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            std::vector<Vec3> corners;
            for (int v = 0; v < poly.vertCount; ++v) {
                const float* at = &tile->verts[poly.verts[v] * 3];
                corners.push_back({at[0], at[1], at[2]});
            }
            out.push_back(std::move(corners));
        }
    }
    return out;
}

std::optional<Vec3> NavMesh::nearestPoint(Vec3 point, Vec3 searchExtents) const {
    float center[3], extents[3], nearest[3];
    toDetour(point, center);
    toDetour(searchExtents, extents);
    dtPolyRef ref = 0;
    // A search that finds no polygon still reports success and leaves ref at 0, so both are
    // tested.
    if (dtStatusFailed(impl_->query->findNearestPoly(center, extents, &impl_->filter, &ref, nearest)) ||
        !ref) {
        return std::nullopt;
    }
    return fromDetour(nearest);
}

std::vector<Vec3> NavMesh::findPath(Vec3 from, Vec3 to, Vec3 searchExtents) const {
    dtNavMeshQuery& query = *impl_->query;
    float extents[3], startIn[3], endIn[3], start[3], end[3];
    toDetour(searchExtents, extents);
    toDetour(from, startIn);
    toDetour(to, endIn);
    dtPolyRef startRef = 0, endRef = 0;
    query.findNearestPoly(startIn, extents, &impl_->filter, &startRef, start);
    query.findNearestPoly(endIn, extents, &impl_->filter, &endRef, end);
    if (!startRef || !endRef) return {};

    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int polyCount = 0;
    query.findPath(startRef, endRef, start, end, &impl_->filter, polys.data(), &polyCount, kMaxPathPolys);
    if (polyCount == 0) return {};
    // Unreachable goal: aim at the point of the last reached polygon that is closest to it.
    if (polys[static_cast<std::size_t>(polyCount - 1)] != endRef) {
        // This also applies when the corridor was cut off at kMaxPathPolys; without the new end
        // the corner search would aim outside the corridor.
        float closest[3];
        query.closestPointOnPoly(polys[static_cast<std::size_t>(polyCount - 1)], end, closest, nullptr);
        dtVcopy(end, closest);
    }
    std::vector<float> corners(kMaxPathCorners * 3);
    std::vector<unsigned char> flags(kMaxPathCorners);
    std::vector<dtPolyRef> refs(kMaxPathCorners);
    int cornerCount = 0;
    // At most kMaxPathCorners corners come back, so a path with more bends ends early.
    query.findStraightPath(start, end, polys.data(), polyCount, corners.data(), flags.data(), refs.data(),
                           &cornerCount, kMaxPathCorners);
    std::vector<Vec3> path;
    path.reserve(static_cast<std::size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i)
        path.push_back(fromDetour(&corners[static_cast<std::size_t>(i) * 3]));
    return path;
}

float pathLength(const std::vector<Vec3>& corners) {
    float total = 0;
    // Starting at 1 gives 0 for an empty or single-corner path; corners (0,0,0), (3,0,0), (3,0,4)
    // give 3 + 4 = 7.
    for (std::size_t i = 1; i < corners.size(); ++i) total += distance(corners[i - 1], corners[i]);
    return total;
}

}  // namespace hp
