// The navmesh build written straight against Recast and Detour, for comparison with NavMesh::build.
#pragma once

#include "platform/navigation/nav_geometry.h"

namespace hp::bench {

// Runs the whole pipeline on `geometry` with the same settings NavMesh::build uses by default; returns
// the number of polygons (0 on failure). Everything it makes is freed before it returns.
int bareRecastBuild(const NavGeometry& geometry);

}  // namespace hp::bench
