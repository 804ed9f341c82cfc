#pragma once

namespace hp {
class Registry;
// Registers the player's action scripts: the interaction raycast and its props' data, throwing and
// impacts, the inventory, the radar and minimap, and the small hand and HUD behaviours.
void registerPlayerActionScripts(Registry& registry);
}  // namespace hp
