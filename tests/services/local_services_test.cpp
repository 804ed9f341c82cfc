/*
 * Builds LocalServices from the shipped settings file and plays a game start on a simulated clock:
 * ads are initialised and load from their ready event, while analytics starts once its dependency
 * check passes. A single services.update drives both sides, so neither handler runs until the
 * frame loop below does.
 */
#include "platform/services/local_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace hp {
namespace {

// The shipped settings wire up working services: the facade's start-up pattern runs end to end.
TEST(LocalServices, ShippedSettingsBringEveryServiceUp) {
    test::TempFolder folder;
    const BuildSettings settings =
        BuildSettings::load(std::filesystem::path(HP_SOURCE_ROOT) / "assets/settings.json");
    std::vector<std::string> log;
    LocalServices services(settings, folder.path(), 7, [&](std::string line) { log.push_back(line); });
    EXPECT_EQ(services.pages().privacyPolicy, settings.pages.privacyPolicy);

    AdService& ads = services.ads();
    AnalyticsService& analytics = services.analytics();
    bool adsReady = false;
    std::optional<DependencyStatus> dependencies;
    ads.addListener(AdEvent::InitialisationSucceeded, [&](const std::string&) {
        adsReady = true;
        ads.loadInterstitial("Default");
    });
    ads.initialise(true);
    analytics.checkDependencies([&](DependencyStatus status) {
        dependencies = status;
        if (status == DependencyStatus::Available) analytics.startDefaultInstance();
    });

    int frame = 0;
    const auto runUntil = [&](double seconds) {
        while (frame / 60.0 + 1e-9 < seconds) services.update(++frame / 60.0);
    };
    // The load starts from the event of frame 1, so the two waits plus 0.1 s cover it wherever the
    // check ends.
    runUntil(settings.analytics.dependencyCheckSeconds + settings.ads.loadDelaySeconds + 0.1);
    EXPECT_TRUE(adsReady);
    EXPECT_EQ(dependencies, DependencyStatus::Available);
    EXPECT_TRUE(analytics.started());
    // Only the end of the load is checked, since whether an ad came depends on the fill rate in
    // the settings.
    EXPECT_FALSE(services.ads().isLoading(AdKind::Interstitial))
        << "the load has resolved one way or the other";

    analytics.logEvent("LevelProgression", "Started", "Level1");
    EXPECT_EQ(services.analytics().events().size(), 1u);
    EXPECT_TRUE(services.app().webPages().openUrl(services.pages().gameStorePage));
    EXPECT_TRUE(log.empty()) << log.front();
}

}  // namespace
}  // namespace hp
