// What the game reaches outside itself: the saved progress store, the outside services (ads, analytics,
// toast, web pages, app control) and the build settings. One per engine, found with
// `engine.system<ServicesSystem>()` (or the `services(component)` shortcut).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/system.h"
#include "platform/services/build_settings.h"
#include "platform/services/local_services.h"
#include "platform/store/prefs_store.h"

namespace hp {

class Component;

// One operation of the game's ads facade, by its name, for the runner's report.
struct AdCall {
    std::string call;
    std::string placement;  // "" when the operation takes none
    double at = 0;
};

class ServicesSystem : public System {
  public:
    // The prefs store's lines go to `storeLog` when one is given (the headless runner also puts them
    // on standard error), else to `log`.
    ServicesSystem(BuildSettings settings, std::filesystem::path dataFolder, std::uint64_t seed,
                   ServiceLogSink log, ServiceLogSink storeLog = {});
    ~ServicesSystem() override;

    PrefsStore& prefs() { return *prefs_; }
    LocalServices& local() { return *services_; }
    AdService& ads() { return services_->ads(); }
    AnalyticsService& analytics() { return services_->analytics(); }
    AppServices& app() { return services_->app(); }
    const BuildSettings& settings() const { return settings_; }
    const std::filesystem::path& dataFolder() const { return dataFolder_; }

    // The ads facade records each of its operations here.
    void recordAdCall(std::string call, std::string placement = {});
    const std::vector<AdCall>& adCalls() const { return adCalls_; }

    void advance(float dt) override;
    int advanceOrder() const override { return -100; }  // service events reach the scripts early
    // Saves the frame's prefs writes together; the store's trouble notice goes to the toast.
    void frameEnded() override;

  private:
    BuildSettings settings_;
    std::filesystem::path dataFolder_;
    std::unique_ptr<PrefsStore> prefs_;
    std::unique_ptr<LocalServices> services_;
    std::vector<AdCall> adCalls_;
};

// The services of the engine a component belongs to.
ServicesSystem& services(const Component& c);

}  // namespace hp
