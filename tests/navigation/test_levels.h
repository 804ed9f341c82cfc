// Small levels shared by the navigation tests.
#pragma once

#include "platform/navigation/nav_geometry.h"

namespace hp::test {

// A 20 x 20 floor (top at y = 0) split by a 12 m wall along x at z = 0, open at both ends.
inline NavGeometry floorWithWall() {
    NavGeometry g;
    g.addBox({{0, -0.1f, 0}, {10, 0.1f, 10}, {}}, NavSurface::Walkable);
    g.addBox({{0, 1.5f, 0}, {6, 1.5f, 0.2f}, {}}, NavSurface::Obstacle);
    return g;
}

inline NavGeometry emptyFloor() {
    NavGeometry g;
    g.addBox({{0, -0.1f, 0}, {10, 0.1f, 10}, {}}, NavSurface::Walkable);
    return g;
}

}  // namespace hp::test
