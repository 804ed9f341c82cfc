// Where the shadow-casting light's depth map looks. A directional light covers a square around the part
// of the level in front of the camera, snapped to whole texels of the map so its edges do not crawl as
// the player walks; a spot light sees its own cone.
#pragma once

#include <optional>
#include <span>

#include "platform/render/render_types.h"

namespace hp {

// Half the width, in metres, of the square a directional light's shadow map covers.
inline constexpr float kDirectionalShadowRadius = 16.0f;

// Index of the first light of `lights` that casts shadows (directional or spot), or -1.
int shadowCastingLight(std::span<const LightData> lights);

// The world -> light clip matrix of `light` for a camera with view matrix `view`; nullopt for a point
// light or a degenerate direction.
std::optional<Mat4> shadowClipMatrix(const LightData& light, const Mat4& view, int mapSize);

}  // namespace hp
