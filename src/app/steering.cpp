#include "app/steering.h"

#include "platform/core/engine.h"

namespace hp {

void Steering::begin(const ScriptAction& action) {
    (void)action;
    engine_.log().error("runner: walkto and lookat are not available in this build");
}

void Steering::beforeFrame() {}

}  // namespace hp
