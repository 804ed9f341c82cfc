// Event logging for scene wiring, once its own analytics dependency check has succeeded. The first
// front of a run keeps its object across scene loads and is the live one; later copies remove their
// own objects.
#pragma once

#include <string>

#include "platform/core/reflect.h"
#include "platform/core/script.h"
#include "platform/services/analytics_service.h"

namespace hp {

class Engine;

class AnalyticsFront : public Script {
  public:
    // The live front of this run, or nullptr.
    static AnalyticsFront* Instance(const Engine& engine);

    DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;
    bool analyticsReady = false;

    // Logs the bare event `info` once analytics is ready; drops it before.
    void LogEvent(const std::string& info);

    void onCreate() override;
    static void reflect(ClassBuilder<AnalyticsFront>& c);

  private:
    bool liveInstance_ = false;
};

}  // namespace hp
