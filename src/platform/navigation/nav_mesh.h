// A built navigation mesh with the queries the game needs: the nearest point on the mesh and paths.
// Detour lives in the .cpp files; this header shows none of it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/navigation/nav_build_settings.h"
#include "platform/navigation/nav_geometry.h"

namespace hp {

class NavMesh;

// The outcome of a build: a mesh, or the reason there is none.
struct NavMeshBuild {
    std::unique_ptr<NavMesh> mesh;
    std::string error;
};

class NavMesh {
  public:
    // How far from a query point the mesh is searched (half size of a box around the point).
    static constexpr Vec3 kDefaultSearchExtents{1.0f, 2.5f, 1.0f};

    // Builds the mesh from walkable floors and obstacles. Fails (with a reason, no mesh) when there is no
    // walkable geometry, the geometry is too large for the grid limit or nothing walkable remains.
    static NavMeshBuild build(const NavGeometry& geometry, const NavBuildSettings& settings = {});

    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // The closest point on the mesh within `searchExtents` of `point`, if any.
    std::optional<Vec3> nearestPoint(Vec3 point, Vec3 searchExtents = kDefaultSearchExtents) const;

    // Corners of the shortest path on the mesh from `from` to `to`, both ends included (snapped to the
    // mesh). When `to` cannot be reached the path ends at the reachable point closest to it. Empty when
    // either end is off the mesh.
    std::vector<Vec3> findPath(Vec3 from, Vec3 to, Vec3 searchExtents = kDefaultSearchExtents) const;

    int polygonCount() const;
    const NavBuildSettings& settings() const;
    // Every polygon's corners in order, for drawing the mesh (the level maker's debug view).
    std::vector<std::vector<Vec3>> polygonOutlines() const;

    struct Impl;
    // For the crowd in this module; not for game code.
    Impl& impl() const { return *impl_; }

  private:
    explicit NavMesh(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Length of a polyline (sum of its segment lengths).
float pathLength(const std::vector<Vec3>& corners);

}  // namespace hp
