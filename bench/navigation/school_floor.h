// A 60 x 40 m school floor for the navigation benchmarks: a corridor down the middle, six classrooms on
// each side with doorways onto it, desks in every room.
#pragma once

#include <vector>

#include "platform/navigation/nav_geometry.h"

namespace hp::bench {

NavGeometry schoolFloor();
// Points in the middle of each classroom and along the corridor, for agents to walk between.
std::vector<Vec3> schoolSpots();

}  // namespace hp::bench
