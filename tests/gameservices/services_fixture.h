// The game headless on an assets folder of its own: the game's build list and a settings file whose ad
// and analytics values the test chooses (ads that always fill, short delays), so the facade's timing is
// easy to follow. Scenes are small fixtures written in the tests.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/host/services_system.h"
#include "platform/services/local_ad_service.h"
#include "platform/services/local_analytics.h"
#include "services/ads_manager.h"
#include "support/game_fixture.h"

namespace hp::test {

struct AdTuning {
    double loadDelaySeconds = 0.5;
    double fillRate = 1.0;
    double rewardedVideoSeconds = 3.0;
    double displaySeconds = 2.0;
    double dependencyCheckSeconds = 0.1;
};

// A temporary assets folder: scenes/build.json of the game and settings.json with `tuning`.
class ServiceAssets {
  public:
    explicit ServiceAssets(const AdTuning& tuning);
    const std::filesystem::path& path() const { return dir_.path(); }

  private:
    TempDir dir_;
};

class ServicesGame {
  public:
    explicit ServicesGame(const AdTuning& tuning = {}, std::uint64_t seed = 1);

    GameFixture& fx() { return fx_; }
    Engine& engine() { return fx_.engine(); }
    ServicesSystem& services() { return fx_.game().services(); }
    LocalAdService& ads() { return services().local().ads(); }
    LocalAnalytics& analytics() { return services().local().analytics(); }
    PrefsStore& prefs() { return services().prefs(); }
    // The live facade; fails the test when there is none.
    AdsManager& facade();

    // Loads a fixture scene made of these root objects (as scene "Menu" unless named).
    void load(const nlohmann::json& objects, const std::string& asScene = "Menu");

    // The facade's operations so far, as "NAME" or "NAME placement".
    std::vector<std::string> adCalls();
    // The ad service's calls named `name` ("loadRewardedVideo"), as "placement outcome".
    std::vector<std::string> serviceCalls(const std::string& name);
    // Every service call made from index `from` on, as "name placement".
    std::vector<std::string> serviceCallsFrom(size_t from);

  private:
    ServiceAssets assets_;
    GameFixture fx_;
};

// A root object holding the ads facade.
nlohmann::json facadeObject(const std::string& name = "AdsManager");
// A consent layer: the script on "Consent" and its dialog "Consent/Dialog" (inactive in the scene
// unless `dialogActive`).
nlohmann::json consentObject(bool dialogActive = false);

}  // namespace hp::test
