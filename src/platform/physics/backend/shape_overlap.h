// Private to the physics backend: yes/no overlap tests between two placed shapes, for trigger pairs.
// No penetration depth, no contact points: only whether the surfaces come within a distance.
#pragma once

#include <LinearMath/btTransform.h>

#include "platform/physics/backend/types.h"

namespace hp::physics {

// True when the two shapes, placed by their transforms (the shape's centre and rotation), overlap or
// their surfaces are at most `within` apart. Exact for every pair of kinds at `within` 0; for boxes
// against boxes a positive distance is tested along the separating axes only, which may count corners
// up to `within` * 0.7 farther apart as near.
bool shapesWithin(const Shape& a, const btTransform& placeA, const Shape& b, const btTransform& placeB,
                  float within);

// The sizes Bullet's own shapes get (never thinner than a millimetre), so both paths see one shape.
Shape clampedShape(const Shape& shape);

}  // namespace hp::physics
