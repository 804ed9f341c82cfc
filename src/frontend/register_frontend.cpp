#include "frontend/register_frontend.h"

#include "platform/core/reflect.h"

namespace hp {

void registerFrontendScripts(Registry& registry) { (void)registry; }

}  // namespace hp
