#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/services/analytics_service.h"

namespace hp {

// Addresses of the external pages the game opens in the browser.
struct PageSettings {
    std::string gameStorePage;      // the game's own store page (rate us, completion panel)
    std::string makerStoreListing;  // the maker's other games
    std::string privacyPolicy;      // the consent dialog's and the menu's privacy link
    std::string sceneLink;          // default address of a scene's open-link button
};

// The local test-ad service's behaviour; the ids are placeholders of the test build.
struct AdSettings {
    bool testMode = true;
    std::string appId;
    std::string appKey;
    double loadDelaySeconds = 1.0;       // from a load request to the ad being ready (or failing)
    double fillRate = 1.0;               // chance, 0 to 1, that a load brings an ad
    double rewardedVideoSeconds = 15.0;  // a rewarded video completes (and closes) after this long
    double displaySeconds = 5.0;         // an interstitial or app-open panel closes itself after this long
};

struct AnalyticsSettings {
    double dependencyCheckSeconds = 0.1;      // the check's answer reaches the game this long after it began
    std::string logFile = "analytics.jsonl";  // in the data folder
    // Tests only (never read from the file): make the dependency check answer this.
    std::optional<DependencyStatus> simulatedStatus;
};

// Raised for a settings file that cannot be used; the message names the file and the key.
class SettingsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The build's settings from assets/settings.json. Sections "pages", "ads" and "analytics" are read
// here, every key in them is required and unknown keys in them are errors (a typo must not slip
// through as a default); other top-level sections belong to other modules and are left alone.
struct BuildSettings {
    PageSettings pages;
    AdSettings ads;
    AnalyticsSettings analytics;

    static BuildSettings load(const std::filesystem::path& file);
    // `sourceName` is used in error messages in place of a file name.
    static BuildSettings parse(std::string_view text, const std::string& sourceName);
};

}  // namespace hp
