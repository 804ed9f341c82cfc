#pragma once

namespace hp {
class Registry;
// Registers the scripts of this folder for scenes, event lists and the runner.
void registerWorldScripts(Registry& registry);
}  // namespace hp
