// Source geometry for a navmesh build: walkable floors and the obstacles standing on them, as triangles.
// Boxes (axis-aligned or turned) are turned into triangles here, so the builder sees one triangle soup.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/core/math.h"

namespace hp {

// Walkable surfaces become navmesh where they are flat enough; obstacles only block.
enum class NavSurface { Walkable, Obstacle };

// A solid box: centre, half size along its own axes, and its turn in the world.
struct NavBox {
    Vec3 center;
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};
    Quat rotation;
};

class NavGeometry {
  public:
    // Adds triangles given as indices into `vertices` (three per triangle). Either winding is accepted.
    // Throws std::invalid_argument (and adds nothing) when the index count is not a multiple of three, an
    // index is out of range or a vertex is not finite.
    void addTriangles(std::span<const Vec3> vertices, std::span<const int> indices, NavSurface surface);
    // Adds the twelve triangles of a box. Throws std::invalid_argument (adding nothing) for a negative or
    // non-finite size.
    void addBox(const NavBox& box, NavSurface surface);

    bool empty() const { return surfaces_.empty(); }
    bool hasWalkable() const { return walkableTriangles_ > 0; }
    std::size_t triangleCount() const { return surfaces_.size(); }

    // Flat x, y, z per vertex, three vertex indices per triangle, one surface kind per triangle.
    const std::vector<float>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    const std::vector<NavSurface>& surfaces() const { return surfaces_; }

  private:
    std::vector<float> vertices_;
    std::vector<int> triangles_;
    std::vector<NavSurface> surfaces_;
    std::size_t walkableTriangles_ = 0;
};

}  // namespace hp
