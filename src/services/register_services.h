#pragma once

namespace hp {
class Registry;
// Registers the scripts of this folder for scenes, event lists and the runner.
void registerServicesScripts(Registry& registry);
}  // namespace hp
