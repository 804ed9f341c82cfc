/*
 * Turns triangles and boxes into one growing triangle list with a surface kind per triangle. A box
 * becomes eight corners and 36 indices, which then go through the same checks and appending as
 * other triangles. Input is checked before the first append, so a throw from those checks leaves
 * the earlier geometry as it was.
 */
#include "platform/navigation/nav_geometry.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace hp {
namespace {

bool isFinite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

void NavGeometry::addTriangles(std::span<const Vec3> vertices, std::span<const int> indices,
                               NavSurface surface) {
    if (indices.size() % 3 != 0) {
        throw std::invalid_argument("navmesh geometry: " + std::to_string(indices.size()) +
                                    " indices is not a whole number of triangles");
    }
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        if (!isFinite(vertices[i])) {
            throw std::invalid_argument("navmesh geometry: vertex " + std::to_string(i) + " is not finite");
        }
    }
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= vertices.size()) {
            throw std::invalid_argument("navmesh geometry: index " + std::to_string(i) + " (" +
                                        std::to_string(indices[i]) + ") is outside the " +
                                        std::to_string(vertices.size()) + " vertices");
        }
    }
    // Taken before the append: three floats make a vertex, so 24 stored floats mean 8 earlier
    // vertices, and the caller's index 2 is stored as 10.
    const int base = static_cast<int>(vertices_.size() / 3);
    vertices_.reserve(vertices_.size() + vertices.size() * 3);
    for (Vec3 v : vertices) {
        vertices_.insert(vertices_.end(), {v.x, v.y, v.z});
    }
    for (int index : indices) triangles_.push_back(base + index);
    surfaces_.insert(surfaces_.end(), indices.size() / 3, surface);
    if (surface == NavSurface::Walkable) walkableTriangles_ += indices.size() / 3;
}

void NavGeometry::addBox(const NavBox& box, NavSurface surface) {
    const Vec3 h = box.halfExtents;
    if (!isFinite(h) || !isFinite(box.center) || h.x < 0 || h.y < 0 || h.z < 0) {
        throw std::invalid_argument("navmesh geometry: box needs a finite centre and a non-negative size");
    }
    const Quat turn = box.rotation.normalized();
    std::array<Vec3, 8> corners;
    // The bits of i pick the sign on x, y and z: corner 5 (binary 101) lies at +x, -y, +z before
    // the turn.
    for (int i = 0; i < 8; ++i) {
        Vec3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        corners[static_cast<std::size_t>(i)] = box.center + turn * local;
    }
    // Each face as four corner indices going around it; the winding does not matter to the builder.
    static constexpr int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                         {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::array<int, 36> indices;
    std::size_t n = 0;
    for (const auto& face : kFaces) {
        // Splits the face along the diagonal from its first to its third corner: {0, 2, 3, 1}
        // gives triangles 0, 2, 3 and 0, 3, 1.
        for (int corner : {face[0], face[1], face[2], face[0], face[2], face[3]}) indices[n++] = corner;
    }
    addTriangles(corners, indices, surface);
}

}  // namespace hp
