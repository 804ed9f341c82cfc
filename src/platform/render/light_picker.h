// Which point lights shade one drawn item. A view hands every point light whose reach it can see to the
// device; each instance then carries the few of them that matter most where the player looks at it, so
// a fragment runs a short, fixed light loop however many lamps the school has. Directional and spot
// lights (the sun, the moon, the flashlight) shade the whole view and are not chosen here.
//
// Ranking: the lights that reach the item's box at all (for a box, from in front of a face the player
// can see; and only those whose room, lamp_reach.h, holds some of it), nearest (in parts of their range)
// to the point of the box closest to where the player looks (a few metres ahead of the eye) first. A
// lamp whose room does not hold that point counts as farther by kOutsideRoomPenalty times the way from
// the point to where the lamp's light is whole, so on a floor running under a wall the lamps of the room the
// player looks into come first. When more lights reach it than it has slots, the kept ones fade out as the
// first one left out catches up with them, so a lamp trading places with another as the player walks dims to
// nothing before it goes and nothing pops.
#pragma once

#include <span>

#include "platform/core/math.h"
#include "platform/render/render_types.h"

namespace hp {

// Point lights one instance is shaded by.
inline constexpr int kLightsPerInstance = 4;
// At low quality (the cheaper shader) an instance takes the two that matter most.
inline constexpr int kLowQualityLightsPerInstance = 2;
// Point lights a view offers its instances (the nearest ones when more are in sight).
inline constexpr int kMaxPointLights = 64;
// A kept light is at full strength once the first light left out is this much of its range farther.
inline constexpr float kLightFadeWidth = 0.15f;

// How much farther a lamp counts for each metre the point the player looks at lies outside its room.
inline constexpr float kOutsideRoomPenalty = 4.0f;

// How far ahead of the eye the point lies that lights are ranked by: a lamp behind the player matters
// less than one over the floor in front.
inline constexpr float kLightFocusDistance = 2.0f;

// Where the player is and the point a little ahead of them that the ranking is about.
struct LightViewer {
    Vec3 eye;
    Vec3 focus;
};

struct PointLightInfo {
    PointLightInfo() = default;
    PointLightInfo(Vec3 at, float reachMetres, LampReach room = {})
        : position(at), range(reachMetres), reach(room) {}
    Vec3 position;
    float range = 10.0f;
    LampReach reach;  // its room: an item wholly outside it is not lit by it
};

// The slots of one instance: indices into the view's point lights and their weights (0: slot unused,
// its index then 0).
struct InstanceLights {
    int index[kLightsPerInstance] = {};
    float weight[kLightsPerInstance] = {};
    int count = 0;  // slots in use, the strongest first
};

// The point lights for a mesh whose local bounds are the box of half size `halfExtent` about its
// origin, placed by `model` (rotation and scale, no shear), seen by `viewer`; at most `slots` of them
// (up to kLightsPerInstance). `flatFaces`: the mesh is that box itself, so a light that is in front of
// none of the faces the eye sees is left out.
InstanceLights pickInstanceLights(std::span<const PointLightInfo> lights, const Mat4& model, Vec3 halfExtent,
                                  const LightViewer& viewer, int slots = kLightsPerInstance,
                                  bool flatFaces = false);

}  // namespace hp
