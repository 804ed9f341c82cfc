#pragma once

namespace hp {
class Registry;
// Registers every engine component and every game script.
void registerAllTypes(Registry& registry);
}  // namespace hp
