// The stored "Graphics" choice (0 low, 1 high) applied to the renderer: low draws no shadows and no
// contact darkening. The menu applies it when the player picks one, a level when it starts.
#pragma once

namespace hp {

class Engine;

void applyGraphicsQuality(Engine& engine, int graphicsQuality);

}  // namespace hp
