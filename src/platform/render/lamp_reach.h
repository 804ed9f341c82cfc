// Where a point lamp's light stops: the box of its room. Point lamps cast no shadows, so without this a
// classroom lamp would light the corridor side of its wall and a floor running under a wall would take
// the next room's lamps. A school is box rooms, so a box does: rays from the lamp along +-x, +-z and
// +-y through the level's static solid boxes find the walls, the floor and the ceiling about it, and the
// shader fades the lamp to nothing across each wall it stopped at, from the near face to the far one
// (kLampEdge at most, the depth of the school's walls): the room is lit whole to its walls, the far
// side of a wall gets nothing, and a doorway's floor and jambs fade across the doorway's depth from
// both sides, with no hard line. The thinnest wall about a lamp sets its edge. A lamp with nothing about it
// keeps the box of its whole reach: it lights as if there were no box.
//
// Each side is the middle one of five parallel rays, so a pillar or a prop in one or two of them does not
// close the room, nor does a doorway let it out. Rays across the room look for walls only (floors and
// other walkable boxes are passed through), the ray down for a walkable floor only (a desk under a lamp
// does not end the room), the ray up for anything.
#pragma once

#include <span>

#include "platform/core/math.h"
#include "platform/physics/static_geometry.h"
#include "platform/render/render_types.h"

namespace hp {

// How deep into a wall a lamp's light fades to nothing (at most the thinnest wall about it).
inline constexpr float kLampEdge = LampReach{}.edge;
// The thinnest edge a lamp gets, whatever paper-thin wall it has.
inline constexpr float kThinnestLampEdge = 0.02f;
// Parallel rays on each side spread this far apart, across the side, clamped to stay inside the room:
// a doorway narrower than two spreads lets at most two of the five through.
inline constexpr float kLampRaySpread = 0.8f;

// The reach box of a lamp at `position` with `range` among the solid `walls` (static boxes, as the
// physics layer has them; anything beyond the range is not looked at).
LampReach lampReach(Vec3 position, float range, std::span<const StaticBox> walls);

// The world box round a static box (for quick rejection and for what a moved wall may touch).
struct WorldBounds {
    Vec3 min, max;
};
WorldBounds boundsOf(const StaticBox& box);
inline bool overlaps(const WorldBounds& a, const WorldBounds& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

}  // namespace hp
