// Registers the UI components (and their scene-settable fields and operations) for scene files.
#pragma once

namespace hp {

class Registry;

void registerUiTypes(Registry& registry);

}  // namespace hp
