// The level's static solid geometry as plain shapes, for modules that build their own data from it
// (the navmesh). Triggers, moving colliders and switched-off colliders are not part of it.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace hp {

class Collider;

struct StaticBox {
    Vec3 center;
    Vec3 halfExtents;
    Quat rotation;
    bool walkable = false;
    const Collider* collider = nullptr;
};

struct StaticTriangle {
    Vec3 a, b, c;
    bool walkable = false;
    const Collider* collider = nullptr;
};

struct StaticGeometry {
    std::vector<StaticBox> boxes;           // box colliders
    std::vector<StaticTriangle> triangles;  // spheres and capsules, as coarse triangle hulls
};

}  // namespace hp
