// The look of a scene as its file states it, and the material library.
//
// Scene settings (all keys optional):
//   "fog": {"enabled": true, "color": [r, g, b], "mode": "linear" | "exponential" | "exponentialSquared",
//           "start": 0, "end": 300, "density": 0.01}
//   "ambientLight": [r, g, b]
//   "materials": {"Highlight": {"color": [1, 1, 1], "emission": [0.4, 0.4, 0.2], "texture": "Textures/x.png",
//                 "unlit": false, "tile": [0.8, 0.8]}, ...}   (tile: metres per repeat, a number or [u, v];
//                 also "castsShadows": false)
// Colours are lists of 3 or 4 numbers in 0..1, or "#rrggbb" / "#rrggbbaa".
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/render/render_types.h"

namespace hp {

struct MaterialDesc {
    Color color = Color::white();
    Color emission{0, 0, 0, 1};
    std::string texture;
    bool unlit = false;
    Vec2 tile{0, 0};  // metres one repeat of the texture covers; 0: stretched over each face
    bool castsShadows = true;
};

using MaterialLibrary = std::map<std::string, MaterialDesc, std::less<>>;

// Reads a colour value; false when it is not one.
bool readColor(const Json& j, Color& out);

// Fills `out` from the scene settings' "fog" and "ambientLight"; faults are "/pointer: message".
// Returns true when the settings said anything about rendering.
bool readSceneRenderSettings(const Json& settings, SceneRenderSettings& out,
                             std::vector<std::string>& faults);

// Adds the materials of a "materials" object to `library`.
void readMaterials(const Json& materials, MaterialLibrary& library, std::vector<std::string>& faults,
                   const std::string& pointer = "/materials");

}  // namespace hp
