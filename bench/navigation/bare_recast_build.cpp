/*
 * Runs the plain Recast and Detour pipeline over a set of triangles and returns how many polygons
 * the navigation mesh got, or 0 if Detour could not make one. The triangles become a voxel field,
 * then regions, contours, a polygon mesh with a height detail mesh, and last a Detour tile. Each
 * stage reads the one before it, so the order of calls is fixed and a stage's data may be freed
 * only after its last reader.
 */
#include "bare_recast_build.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <vector>

namespace hp::bench {

int bareRecastBuild(const NavGeometry& geometry) {
    const std::vector<float>& verts = geometry.vertices();
    const std::vector<int>& tris = geometry.triangles();
    // Both arrays are flat: three floats to a vertex and three indices to a triangle.
    const int nv = static_cast<int>(verts.size() / 3), nt = static_cast<int>(tris.size() / 3);
    rcConfig cfg{};
    cfg.cs = 0.2f;
    cfg.ch = 0.1f;
    cfg.walkableSlopeAngle = 45;
    // Height, climb and radius are counted in cells here: 20 * 0.1 = 2.0, 4 * 0.1 = 0.4 and 2 *
    // 0.2 = 0.4. The Detour parameters below repeat them in world units, so change both together.
    cfg.walkableHeight = 20;
    cfg.walkableClimb = 4;
    cfg.walkableRadius = 2;
    cfg.maxEdgeLen = 60;
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 64;
    cfg.mergeRegionArea = 400;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 1.2f;
    cfg.detailSampleMaxError = 0.1f;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    cfg.bmax[1] += 2.0f;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    // Triangles left at RC_NULL_AREA are still rasterized, so they block the space they fill
    // without becoming floor.
    std::vector<unsigned char> areas(static_cast<std::size_t>(nt), RC_NULL_AREA);
    // Only the walkable triangles may become floor.
    for (int i = 0; i < nt; ++i) {
        // Marked one at a time because the surface kind is set per triangle. Recast leaves those
        // steeper than 45 degrees unmarked.
        if (geometry.surfaces()[static_cast<std::size_t>(i)] == NavSurface::Walkable)
            rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv,
                                    &tris[static_cast<std::size_t>(i) * 3], 1,
                                    &areas[static_cast<std::size_t>(i)]);
    }
    rcHeightfield* solid = rcAllocHeightfield();
    rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *solid, cfg.walkableClimb);
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf);
    rcFreeHeightField(solid);
    // Pulls the floor's edge back by the agent radius, so a path for the agent's centre keeps its
    // body off the walls.
    rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
    // The region builder needs this distance field and fails without it.
    rcBuildDistanceField(&ctx, *chf);
    rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    rcContourSet* cset = rcAllocContourSet();
    rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
    // Detour's default query filter skips polygons whose flags are 0, so each one gets a bit.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = 1;

    // These are borrowed pointers. dtCreateNavMeshData copies what they point to, so the Recast
    // meshes must live until that call returns.
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = 2.0f;
    params.walkableRadius = 0.4f;
    params.walkableClimb = 0.4f;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    int polygons = 0;
    if (dtCreateNavMeshData(&params, &data, &dataSize)) {
        dtNavMesh* mesh = dtAllocNavMesh();
        // With DT_TILE_FREE_DATA a successful init hands the buffer to the mesh, which frees it in
        // dtFreeNavMesh. If init fails the buffer still belongs to this function.
        if (dtStatusSucceed(mesh->init(data, dataSize, DT_TILE_FREE_DATA)))
            polygons = pmesh->npolys;
        else
            dtFree(data);
        dtFreeNavMesh(mesh);
    }
    rcFreePolyMeshDetail(dmesh);
    rcFreePolyMesh(pmesh);
    rcFreeContourSet(cset);
    rcFreeCompactHeightfield(chf);
    return polygons;
}

}  // namespace hp::bench
