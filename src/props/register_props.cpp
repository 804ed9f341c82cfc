#include "props/register_props.h"

#include "platform/core/reflect.h"

namespace hp {

void registerPropsScripts(Registry& registry) { (void)registry; }

}  // namespace hp
