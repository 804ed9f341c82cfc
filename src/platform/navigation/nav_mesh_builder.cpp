// Recast pipeline: rasterise the level's triangles into a voxel grid, keep the floor an agent can stand
// on, carve a margin from walls, and turn the floor into convex polygons that Detour can search.
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/navigation/internal/detour_mesh.h"

namespace hp {
namespace {

// Collects Recast's error lines so a failed build can say why.
class BuildContext : public rcContext {
  public:
    BuildContext() : rcContext(true) {}
    std::string errors;

  protected:
    void doLog(const rcLogCategory category, const char* message, const int length) override {
        if (category != RC_LOG_ERROR) return;
        if (!errors.empty()) errors += "; ";
        errors.append(message, static_cast<std::size_t>(length));
    }
};

// These deleters pair Recast's rcAlloc functions with their rcFree ones, so that an early return
// at a later stage releases what earlier stages made.
struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursFree {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Walkable triangles that are flat enough (either side up) get the walkable area; the rest only block.
std::vector<unsigned char> triangleAreas(const NavGeometry& geometry, float maxSlopeDegrees) {
    const std::vector<float>& v = geometry.vertices();
    const std::vector<int>& t = geometry.triangles();
    // The y part of a unit normal is the cosine of the slope: a limit of 45 degrees gives 0.707,
    // so a 30 degree triangle (0.866) passes and a 60 degree one (0.5) does not.
    const float minUp = std::cos(maxSlopeDegrees * kDegToRad);
    std::vector<unsigned char> areas(geometry.triangleCount(), RC_NULL_AREA);
    for (std::size_t i = 0; i < areas.size(); ++i) {
        if (geometry.surfaces()[i] != NavSurface::Walkable) continue;
        const Vec3 a = fromDetour(&v[static_cast<std::size_t>(t[i * 3]) * 3]);
        const Vec3 b = fromDetour(&v[static_cast<std::size_t>(t[i * 3 + 1]) * 3]);
        const Vec3 c = fromDetour(&v[static_cast<std::size_t>(t[i * 3 + 2]) * 3]);
        const Vec3 n = cross(b - a, c - a).normalized();
        if (std::fabs(n.y) >= minUp) areas[i] = RC_WALKABLE_AREA;
    }
    return areas;
}

rcConfig recastConfig(const NavGeometry& geometry, const NavBuildSettings& s) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlopeDegrees;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
    cfg.maxSimplificationError = s.maxEdgeError;
    // Region sizes are side lengths, squared into areas in cells: a size of 2 with 0.25 cells is 8
    // cells a side, so 64.
    cfg.minRegionArea = static_cast<int>(std::pow(s.minRegionSize / s.cellSize, 2.0f));
    cfg.mergeRegionArea = static_cast<int>(std::pow(s.mergeRegionSize / s.cellSize, 2.0f));
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = s.cellSize * 6.0f;
    cfg.detailSampleMaxError = s.cellHeight;
    const std::vector<float>& v = geometry.vertices();
    rcCalcBounds(v.data(), static_cast<int>(v.size() / 3), cfg.bmin, cfg.bmax);
    // A little room above the highest floor so its spans are not clipped.
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return cfg;
}

bool validSettings(const NavBuildSettings& s, std::string& error) {
    // NaN fails these comparisons and so is refused by them; the finite checks are for infinite
    // cell sizes, which would pass the tests above zero.
    const bool ok = s.cellSize > 0 && s.cellHeight > 0 && s.agentRadius >= 0 && s.agentHeight > 0 &&
                    s.agentMaxClimb >= 0 && s.maxSlopeDegrees > 0 && s.maxSlopeDegrees < 90 &&
                    std::isfinite(s.cellSize) && std::isfinite(s.cellHeight);
    if (!ok) error = "navmesh settings out of range (sizes must be positive, slope between 0 and 90 degrees)";
    return ok;
}

}  // namespace

// Runs the stages in order, each feeding the next: voxels, open floor, regions, contours,
// polygons, detail heights, then Detour's tile data, mesh and query. A stage that fails sets error
// and returns null; success leaves error as it was passed in.
std::unique_ptr<NavMesh::Impl> buildDetourMesh(const NavGeometry& geometry, const NavBuildSettings& settings,
                                               std::string& error) {
    if (!validSettings(settings, error)) return nullptr;
    if (!geometry.hasWalkable()) {
        error = "no walkable geometry";
        return nullptr;
    }
    BuildContext ctx;
    rcConfig cfg = recastConfig(geometry, settings);
    // cfg.height counts cells along z, not upward. The product is taken in 64 bits because 70000 x
    // 70000 cells is 4.9 billion, beyond a 32-bit int, and it is tested before the grid is
    // allocated.
    const long long cells = static_cast<long long>(cfg.width) * cfg.height;
    if (cells > settings.maxGridCells) {
        error = "level too large for one navmesh: " + std::to_string(cfg.width) + " x " +
                std::to_string(cfg.height) + " cells at cell size " + std::to_string(settings.cellSize);
        return nullptr;
    }
    auto fail = [&](const char* stage) {
        error = std::string("navmesh build failed at ") + stage;
        if (!ctx.errors.empty()) error += ": " + ctx.errors;
        return nullptr;
    };

    const std::vector<float>& verts = geometry.vertices();
    const std::vector<int>& tris = geometry.triangles();
    const std::vector<unsigned char> areas = triangleAreas(geometry, settings.maxSlopeDegrees);

    std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("heightfield");
    // areas must hold one entry per triangle in the order of tris. Obstacle triangles go in as
    // well, with the null area, so they fill voxels without being marked as floor.
    if (!rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(),
                              areas.data(), static_cast<int>(areas.size()), *solid, cfg.walkableClimb))
        return fail("rasterising");
    // The order matters: this filter can mark low tops within walkableClimb of a walkable span as
    // walkable, so it runs before the next two, which drop ledges and places with too little
    // headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactFree> compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact))
        return fail("compact heightfield");
    // The compact field holds what the later stages read, so the voxel memory can go before they
    // allocate theirs.
    solid.reset();
    // The polygons describe where an agent's centre may be; shrinking the floor by its radius
    // keeps its body off walls and edges.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact)) return fail("erosion");
    if (!rcBuildDistanceField(&ctx, *compact)) return fail("distance field");
    if (!rcBuildRegions(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");

    std::unique_ptr<rcContourSet, ContoursFree> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return fail("contours");
    std::unique_ptr<rcPolyMesh, PolyMeshFree> polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys)) return fail("polygons");
    std::unique_ptr<rcPolyMeshDetail, DetailFree> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *compact, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *detail))
        return fail("detail mesh");
    // An empty result is not an error to Recast, for example when erosion eats a narrow floor from
    // both sides, so it is caught here.
    if (polys->npolys == 0) {
        error = "no walkable floor left after removing what agents cannot reach or fit on";
        return nullptr;
    }
    if (polys->nverts >= 0xffff) {
        error = "navmesh has too many vertices for one tile; use a larger cell size";
        return nullptr;
    }
    // Queries pick polygons by flags, which Recast leaves at 0; without this step the filter set
    // below would match none.
    for (int i = 0; i < polys->npolys; ++i) {
        polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkPolyFlag : 0;
    }

    // params only points into polys and detail, so both must live until dtCreateNavMeshData has
    // copied them into data.
    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentMaxClimb;
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        error = "navmesh build failed at Detour tile data";
        return nullptr;
    }
    auto impl = std::make_unique<NavMesh::Impl>();
    impl->mesh.reset(dtAllocNavMesh());
    // With DT_TILE_FREE_DATA a successful init hands data to the mesh, which frees it later; only
    // when that did not happen is it freed here.
    if (!impl->mesh || dtStatusFailed(impl->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        error = "navmesh build failed at Detour mesh setup";
        return nullptr;
    }
    impl->query.reset(dtAllocNavMeshQuery());
    // 4096 is the most search nodes one path search can use; when they run out it returns the part
    // found so far.
    if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh.get(), 4096))) {
        error = "navmesh build failed at Detour query setup";
        return nullptr;
    }
    impl->filter.setIncludeFlags(kWalkPolyFlag);
    impl->filter.setExcludeFlags(0);
    impl->settings = settings;
    impl->polygonCount = polys->npolys;
    return impl;
}

}  // namespace hp
