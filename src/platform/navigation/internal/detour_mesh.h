// Private to the navigation module: the Detour objects behind hp::NavMesh. Never include from outside
// src/platform/navigation.
#pragma once

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>

#include "platform/navigation/nav_mesh.h"

namespace hp {

struct DetourMeshFree {
    void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
struct DetourQueryFree {
    void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};

// Polygon flag carried by every walkable polygon (Detour's default filter needs a non-zero flag).
inline constexpr unsigned short kWalkPolyFlag = 1;

struct NavMesh::Impl {
    std::unique_ptr<dtNavMesh, DetourMeshFree> mesh;
    // Detour queries keep a node pool and so are not const; the mesh's queries are logically const.
    std::unique_ptr<dtNavMeshQuery, DetourQueryFree> query;
    dtQueryFilter filter;
    NavBuildSettings settings;
    int polygonCount = 0;
};

inline void toDetour(Vec3 v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
inline Vec3 fromDetour(const float* v) {
    return {v[0], v[1], v[2]};
}

// Builds the Detour mesh and query from geometry (nav_mesh_builder.cpp). On failure returns null and
// sets `error`.
std::unique_ptr<NavMesh::Impl> buildDetourMesh(const NavGeometry& geometry, const NavBuildSettings& settings,
                                               std::string& error);

}  // namespace hp
