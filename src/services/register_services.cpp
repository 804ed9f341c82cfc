#include "services/register_services.h"

#include "platform/core/reflect.h"

namespace hp {

void registerServicesScripts(Registry& registry) { (void)registry; }

}  // namespace hp
