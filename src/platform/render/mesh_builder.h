// Generates the primitive meshes once: positions, normals and texture coordinates, indexed triangles.
// Sizes follow what level designers expect: a unit box, a sphere of diameter 1, a capsule and a cylinder
// 2 high and 1 wide along Y, a 10 x 10 plane facing +Y and a unit quad facing -Z (towards a camera
// that looks down +Z). Triangles wind so that cross(b - a, c - a) points out of the surface.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/render_types.h"

namespace hp {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
    float boundingRadius = 0;  // around the local origin
};

MeshData buildMesh(MeshKind kind);

}  // namespace hp
