// The level-start event for scene wiring: logs the bare event "Tavik".
#pragma once

#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class AnalyticsCustomCallings : public Script {
  public:
    void LevelStartCall();
    static void reflect(ClassBuilder<AnalyticsCustomCallings>& c);
};

}  // namespace hp
