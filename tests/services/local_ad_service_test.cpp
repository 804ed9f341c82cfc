/*
 * Checks LocalAdService on a simulated clock, sixty frames to the second, with no real waiting.
 * AdHarness owns the service and advances its time; its listeners turn each delivered event into
 * text such as "InterstitialClosed OnPause @180", so one comparison covers event, placement, frame
 * and order. Tests load an ad, let the load delay pass, show it, and either wait out its time or
 * close it by hand. State queries and recorded call outcomes change at once, while events wait for
 * an update, so a test has to step the harness before it looks for one.
 */
#include "platform/services/local_ad_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hp {
namespace {

constexpr double kFrame = 1.0 / 60.0;

AdSettings testAds(double fillRate = 1.0) {
    AdSettings ads;
    ads.appId = "TEST-APP-ID";
    ads.appKey = "TEST-APP-KEY";
    ads.loadDelaySeconds = 1.0;
    ads.fillRate = fillRate;
    ads.rewardedVideoSeconds = 3.0;
    ads.displaySeconds = 2.0;
    return ads;
}

// The harness hears only what is listed here. An event left out would go unrecorded, and tests
// that expect an empty list could pass although it was delivered.
constexpr AdEvent kAllEvents[] = {
    AdEvent::InitialisationSucceeded, AdEvent::InterstitialLoadFailed, AdEvent::InterstitialClosed,
    AdEvent::AppOpenLoadFailed,       AdEvent::AppOpenClosed,          AdEvent::RewardedLoadFailed,
    AdEvent::RewardedClosed,          AdEvent::RewardedCompleted,
};

// Drives the service frame by frame at a fixed frame time and writes down every event it delivers.
struct AdHarness {
    explicit AdHarness(AdSettings settings = testAds(), std::uint64_t seed = 1)
        : ads(std::move(settings), seed, [this](std::string line) { log.push_back(std::move(line)); }) {
        for (const AdEvent event : kAllEvents) {
            ads.addListener(event, [this, event](const std::string& placement) {
                heard.push_back(std::string(adEventName(event)) + " " + placement + " @" +
                                std::to_string(frame));
            });
        }
    }

    double now() const { return frame * kFrame; }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // The frame is counted before the update, so the first update runs at frame 1 and a
            // handler that reads frame sees the frame delivering its event.
            ++frame;
            ads.update(now());
        }
    }
    // Steps until `seconds` of unscaled time have passed since the start.
    void runUntil(double seconds) {
        while (now() + 1e-9 < seconds) step();
    }
    // Leaves the clock at frame 60 with one ad of each kind ready, provided the fill rate is 1.0.
    // Later times count from there: a two second interstitial shown now closes at 3.0.
    void loadEverything() {
        ads.initialise(true);
        ads.loadInterstitial("Default");
        ads.loadRewardedVideo("Default");
        ads.loadAppOpen("Default", ScreenOrientation::Portrait);
        runUntil(1.0);
        heard.clear();
    }

    int frame = 0;
    std::vector<std::string> log;
    std::vector<std::string> heard;
    // Declared last so that log and heard exist before the service can call back into them, and
    // outlive it on destruction.
    LocalAdService ads;
};

TEST(LocalAdService, InitialisationIsReportedInsideTheNextUpdate) {
    AdHarness h;
    h.ads.initialise(false);
    EXPECT_TRUE(h.heard.empty()) << "events never arrive inside the call that caused them";
    EXPECT_TRUE(h.ads.initialised());
    EXPECT_FALSE(h.ads.userConsent());
    h.step();
    EXPECT_EQ(h.heard, (std::vector<std::string>{"InitialisationSucceeded  @1"}));
    h.ads.initialise(true);
    h.step(5);
    EXPECT_EQ(h.heard.size(), 1u) << "a second initialise reports nothing";
    EXPECT_FALSE(h.ads.userConsent()) << "the first consent stands";
}

TEST(LocalAdService, LoadedAdBecomesAvailableAfterTheLoadDelayForAnyPlacement) {
    AdHarness h;
    h.ads.initialise(true);
    h.ads.loadInterstitial("Default");
    EXPECT_TRUE(h.ads.isLoading(AdKind::Interstitial));
    h.runUntil(1.0 - kFrame);
    EXPECT_FALSE(h.ads.isInterstitialAvailable("Default")) << "ready too early";
    h.step();  // t = 1.0
    EXPECT_TRUE(h.ads.isInterstitialAvailable("Default"));
    EXPECT_TRUE(h.ads.isInterstitialAvailable("OnPause"))
        << "an ad loaded for Default serves every placement";
    EXPECT_FALSE(h.ads.isRewardedVideoAvailable("Default")) << "kinds load separately";
    EXPECT_FALSE(h.ads.isAppOpenAvailable("Default"));
    EXPECT_EQ(h.heard, (std::vector<std::string>{"InitialisationSucceeded  @1"})) << "a fill raises no event";
}

TEST(LocalAdService, NoFillFailsAfterTheDelayWithTheLoadPlacement) {
    AdHarness h(testAds(0.0));
    h.ads.loadRewardedVideo("onReward");
    h.ads.loadAppOpen("Default", ScreenOrientation::Landscape);
    h.runUntil(1.0);
    EXPECT_EQ(h.heard,
              (std::vector<std::string>{"RewardedLoadFailed onReward @60", "AppOpenLoadFailed Default @60"}));
    EXPECT_FALSE(h.ads.isRewardedVideoAvailable("onReward"));
    EXPECT_FALSE(h.ads.isLoading(AdKind::RewardedVideo)) << "a failed load leaves room for the next";
}

// The facade answers every failed load with a new one; that must neither loop inside update() nor stall.
TEST(LocalAdService, ReloadFromAFailureHandlerRetriesOncePerDelay) {
    AdHarness h(testAds(0.0));
    int failures = 0;
    h.ads.addListener(AdEvent::InterstitialLoadFailed, [&](const std::string&) {
        ++failures;
        h.ads.loadInterstitial("Default");
    });
    h.ads.loadInterstitial("Default");
    h.runUntil(10.0);
    // The loads fall due at 1, 2, up to 10 seconds, with the tenth on the last frame, 600. Were
    // each reload to start just one frame late, the tenth would slip to frame 609 and the count
    // would be 9.
    EXPECT_EQ(failures, 10);
}

TEST(LocalAdService, FillDecisionsFollowTheSeed) {
    // Makes 400 loads, one per second of simulated time, and writes 1 for a fill and 0 for a
    // failure. A fresh harness for each run means that the seed is the only difference between
    // runs.
    const auto fills = [](std::uint64_t seed) {
        AdHarness h(testAds(0.5), seed);
        std::string pattern;
        for (int i = 0; i < 400; ++i) {
            h.ads.loadInterstitial("Default");
            h.step(60);
            const bool filled = h.ads.isInterstitialAvailable("Default");
            pattern += filled ? '1' : '0';
            // A filled ad has to be used up, or the next load would be ignored as already loaded
            // and the rest of the pattern would be all ones. Closing it at once lets the next show
            // through.
            if (filled) {
                h.ads.showInterstitial("Default");
                h.ads.closeShowingAd();
            }
        }
        return pattern;
    };
    const std::string first = fills(42);
    EXPECT_EQ(fills(42), first) << "same seed, same fills";
    EXPECT_NE(fills(43), first);
    const auto filled = std::count(first.begin(), first.end(), '1');
    // Of 400 loads about 200 should fill, with a standard deviation of 10, so the bounds sit six
    // deviations out on either side.
    EXPECT_GT(filled, 140) << "fill rate 0.5";
    EXPECT_LT(filled, 260) << "fill rate 0.5";
}

TEST(LocalAdService, InterstitialShowsAtItsPlacementAndClosesAfterTheDisplayTime) {
    AdHarness h;
    h.loadEverything();
    // The ad was loaded for Default; the close event has to carry the placement of the show
    // instead.
    h.ads.showInterstitial("OnPause");
    ASSERT_TRUE(h.ads.showingAd().has_value());
    EXPECT_EQ(h.ads.showingAd()->kind, AdKind::Interstitial);
    EXPECT_EQ(h.ads.showingAd()->placement, "OnPause");
    EXPECT_DOUBLE_EQ(h.ads.showingAd()->closesAt, 3.0);
    EXPECT_FALSE(h.ads.isInterstitialAvailable("OnPause")) << "the shown ad is used up";

    h.runUntil(3.0 - kFrame);
    EXPECT_TRUE(h.heard.empty());
    EXPECT_TRUE(h.ads.showingAd().has_value());
    h.step();
    EXPECT_EQ(h.heard, (std::vector<std::string>{"InterstitialClosed OnPause @180"}));
    EXPECT_FALSE(h.ads.showingAd().has_value());
}

TEST(LocalAdService, ClosingThePanelReportsTheCloseInTheNextUpdate) {
    AdHarness h;
    h.loadEverything();
    h.ads.showAppOpen("LoadingScene2", ScreenOrientation::Portrait);
    h.step(10);
    h.ads.closeShowingAd();
    EXPECT_FALSE(h.ads.showingAd().has_value());
    EXPECT_TRUE(h.heard.empty());
    h.step();
    EXPECT_EQ(h.heard, (std::vector<std::string>{"AppOpenClosed LoadingScene2 @71"}));
    // Runs past frame 180, where the display time would have ended, to catch a second close from
    // the timer.
    h.step(200);
    EXPECT_EQ(h.heard.size(), 1u) << "closed once";
}

TEST(LocalAdService, OneFullScreenAdAtATime) {
    AdHarness h;
    h.loadEverything();
    h.ads.showInterstitial("OnSuccess");
    h.ads.showRewardedVideo("onReward");
    h.ads.showAppOpen("LoadingScene2", ScreenOrientation::Portrait);
    EXPECT_EQ(h.ads.showingAd()->kind, AdKind::Interstitial);
    EXPECT_TRUE(h.ads.isRewardedVideoAvailable("onReward")) << "a refused show keeps its ad";
    EXPECT_TRUE(h.ads.isAppOpenAvailable("Default"));
    // Availability queries are recorded too, so the last four calls are the rewarded show, the
    // app-open show and the two queries; the fourth from the end is the refused rewarded video.
    EXPECT_EQ(h.ads.calls()[h.ads.calls().size() - 4].outcome, "refused: another ad is showing");
}

TEST(LocalAdService, ShowWithNothingLoadedDoesNothing) {
    AdHarness h;
    h.ads.initialise(true);
    h.step();
    h.heard.clear();
    h.ads.showInterstitial("Gameplay");
    h.ads.showRewardedVideo("onReward");
    EXPECT_FALSE(h.ads.showingAd().has_value());
    h.step(600);
    EXPECT_TRUE(h.heard.empty());
    EXPECT_EQ(h.ads.calls().back().outcome, "nothing loaded");
}

TEST(LocalAdService, RewardedVideoCompletesAfterItsLengthThenCloses) {
    AdHarness h;
    h.loadEverything();
    h.ads.showRewardedVideo("onReward");
    // The video runs 3.0 s from 1.0, so it ends at frame 240. Had it used the display time of the
    // other ads, it would have closed at frame 180.
    h.runUntil(4.0 - kFrame);
    EXPECT_TRUE(h.heard.empty()) << "not complete before its length";
    h.step();
    EXPECT_EQ(h.heard,
              (std::vector<std::string>{"RewardedCompleted onReward @240", "RewardedClosed onReward @240"}));
}

TEST(LocalAdService, RewardedVideoClosedEarlyDoesNotComplete) {
    AdHarness h;
    h.loadEverything();
    h.ads.showRewardedVideo("onReward");
    h.step(30);
    h.ads.closeShowingAd();
    h.step(600);
    EXPECT_EQ(h.heard, (std::vector<std::string>{"RewardedClosed onReward @91"}));
}

TEST(LocalAdService, CloseHandlerCanLoadTheNextAdAtOnce) {
    AdHarness h;
    h.loadEverything();
    // The reload is made during delivery at 3.0, so its delay ends at 4.0, which is frame 240.
    h.ads.addListener(AdEvent::InterstitialClosed,
                      [&](const std::string&) { h.ads.loadInterstitial("Default"); });
    h.ads.showInterstitial("OnFailure");
    h.runUntil(3.0);  // closes at 3.0 and the handler reloads
    EXPECT_TRUE(h.ads.isLoading(AdKind::Interstitial));
    h.runUntil(4.0 - kFrame);
    EXPECT_FALSE(h.ads.hasLoadedAd(AdKind::Interstitial));
    h.step();
    EXPECT_TRUE(h.ads.hasLoadedAd(AdKind::Interstitial));
}

TEST(LocalAdService, SecondLoadWhileLoadingOrLoadedIsIgnored) {
    AdHarness h;
    h.ads.loadInterstitial("Default");
    // Half way through the load; if the second call restarted the delay, the ad would be ready at
    // 1.5 instead of 1.0.
    h.step(30);
    h.ads.loadInterstitial("Default");
    EXPECT_EQ(h.ads.calls().back().outcome, "already loading");
    h.runUntil(1.0);
    EXPECT_TRUE(h.ads.hasLoadedAd(AdKind::Interstitial)) << "the first load's timing stands";
    h.ads.loadInterstitial("Default");
    EXPECT_EQ(h.ads.calls().back().outcome, "already loaded");
    EXPECT_FALSE(h.ads.isLoading(AdKind::Interstitial));
}

TEST(LocalAdService, BannersShowAndHideWithPlacementAndPosition) {
    AdHarness h;
    const BannerId first = h.ads.createBanner(BannerPosition::Bottom);
    EXPECT_NE(first, 0);
    EXPECT_TRUE(h.ads.visibleBanners().empty()) << "a new banner view starts hidden";
    h.ads.showBanner(first, "MainMenu");
    ASSERT_EQ(h.ads.visibleBanners().size(), 1u);
    EXPECT_EQ(h.ads.visibleBanners()[0].placement, "MainMenu");
    EXPECT_EQ(h.ads.visibleBanners()[0].position, BannerPosition::Bottom);

    h.ads.hideBanner(first);
    EXPECT_TRUE(h.ads.visibleBanners().empty());
    h.ads.showBanner(first, "OnPause");
    EXPECT_EQ(h.ads.visibleBanners()[0].placement, "OnPause");

    const BannerId second = h.ads.createBanner(BannerPosition::Top);
    EXPECT_NE(second, first);
    h.ads.showBanner(second, "SelectionScene");
    ASSERT_EQ(h.ads.visibleBanners().size(), 2u);
    // The banner shown first keeps index 0, so the new one is found at index 1.
    EXPECT_EQ(h.ads.visibleBanners()[1].position, BannerPosition::Top);

    h.ads.destroyBanner(first);
    ASSERT_EQ(h.ads.visibleBanners().size(), 1u);
    EXPECT_EQ(h.ads.visibleBanners()[0].id, second);

    h.ads.showBanner(first, "MainMenu");
    EXPECT_EQ(h.ads.visibleBanners().size(), 1u) << "a destroyed banner cannot come back";
    ASSERT_FALSE(h.log.empty());
    EXPECT_NE(h.log.back().find("no banner"), std::string::npos) << h.log.back();
    h.step(600);
    EXPECT_TRUE(h.heard.empty()) << "banners raise no events";
}

TEST(LocalAdService, HideAllAdsHidesBannersAndClosesTheFullScreenAd) {
    AdHarness h;
    h.loadEverything();
    const BannerId banner = h.ads.createBanner(BannerPosition::Bottom);
    h.ads.showBanner(banner, "OnSuccess");
    h.ads.showInterstitial("OnSuccess");
    // The close takes the same deferred path as a manual one: called at frame 60, its event
    // arrives at 61. The call is recorded as a single entry whose outcome covers both banners and
    // ad.
    h.ads.hideAllAds();
    EXPECT_TRUE(h.ads.visibleBanners().empty());
    EXPECT_FALSE(h.ads.showingAd().has_value());
    EXPECT_EQ(h.ads.calls().back().outcome, "1 banner hidden, interstitial closed");
    h.step();
    EXPECT_EQ(h.heard, (std::vector<std::string>{"InterstitialClosed OnSuccess @61"}));
}

TEST(LocalAdService, ListenersCanBeRemovedAndAddedBackExactlyOnce) {
    AdHarness h;
    h.loadEverything();
    int completions = 0;
    AdListenerId id =
        h.ads.addListener(AdEvent::RewardedCompleted, [&](const std::string&) { ++completions; });
    // What the facade does before every rewarded request: remove, then add again.
    for (int i = 0; i < 3; ++i) {
        h.ads.removeListener(id);
        // Each add returns an id that has to be kept for the next removal. If removal did nothing,
        // four handlers would be left and completions would reach 4.
        id = h.ads.addListener(AdEvent::RewardedCompleted, [&](const std::string&) { ++completions; });
    }
    EXPECT_EQ(h.ads.listenerCount(AdEvent::RewardedCompleted), 2) << "the harness's and ours";
    h.ads.showRewardedVideo("onReward");
    h.runUntil(5.0);
    EXPECT_EQ(completions, 1);
}

TEST(LocalAdService, HandlerMayRemoveListenersWhileAnEventIsDelivered) {
    AdHarness h;
    std::vector<std::string> order;
    // Both ids are declared before the handlers because the first handler captures them by
    // reference and reads them only during delivery, when both have been assigned.
    AdListenerId second = 0;
    AdListenerId first = 0;
    first = h.ads.addListener(AdEvent::InitialisationSucceeded, [&](const std::string&) {
        order.push_back("first");
        // The handler goes on using its captures after this line, so the service may not destroy a
        // function that is still running.
        h.ads.removeListener(first);   // itself
        h.ads.removeListener(second);  // one not yet called
        h.ads.addListener(AdEvent::InitialisationSucceeded,
                          [&](const std::string&) { order.push_back("late"); });
    });
    second = h.ads.addListener(AdEvent::InitialisationSucceeded,
                               [&](const std::string&) { order.push_back("second"); });
    h.ads.initialise(true);
    h.step();
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
}

TEST(LocalAdService, EveryCallIsRecordedWithPlacementOutcomeAndTime) {
    AdHarness h;
    h.ads.initialise(true);
    h.step();
    h.ads.loadInterstitial("Default");
    h.ads.loadAppOpen("Default", ScreenOrientation::Portrait);
    h.runUntil(1.5);
    const BannerId banner = h.ads.createBanner(BannerPosition::Bottom);
    h.ads.showBanner(banner, "MainMenu");
    h.ads.isInterstitialAvailable("SelectionScene");
    h.ads.showInterstitial("SelectionScene");
    h.ads.isRewardedVideoAvailable("onReward");
    h.step(30);
    // Frame 120. The display time would have run until frame 210, and the app-open ad below can
    // show only once this one is gone.
    h.ads.closeShowingAd();
    h.ads.hideBanner(banner);
    h.ads.showAppOpen("LoadingScene2", ScreenOrientation::Portrait);
    h.ads.hideAllAds();

    struct Expected {
        std::string name, placement, outcome;
        int frame;
    };
    // closeShowingAd and hideBanner take no placement and are recorded with that of the ad or
    // banner they act on. Frame 90 turns into 1.5 s when compared.
    const std::vector<Expected> expected = {
        {"initialise", "", "consent given", 0},
        {"loadInterstitial", "Default", "loading", 1},
        {"loadAppOpen", "Default", "loading (portrait)", 1},
        {"createBanner", "", "banner 1 at bottom", 90},
        {"showBanner", "MainMenu", "banner 1 shown", 90},
        {"isInterstitialAvailable", "SelectionScene", "available", 90},
        {"showInterstitial", "SelectionScene", "shown", 90},
        {"isRewardedVideoAvailable", "onReward", "not available", 90},
        {"closeShowingAd", "SelectionScene", "interstitial closed", 120},
        {"hideBanner", "MainMenu", "banner 1 hidden", 120},
        {"showAppOpen", "LoadingScene2", "shown (portrait)", 120},
        {"hideAllAds", "", "0 banners hidden, app-open closed", 120},
    };
    const std::vector<AdServiceCall>& calls = h.ads.calls();
    ASSERT_EQ(calls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("call " + std::to_string(i) + " " + expected[i].name);
        EXPECT_EQ(calls[i].name, expected[i].name);
        EXPECT_EQ(calls[i].placement, expected[i].placement);
        EXPECT_EQ(calls[i].outcome, expected[i].outcome);
        EXPECT_DOUBLE_EQ(calls[i].at, expected[i].frame * kFrame);
    }
}

}  // namespace
}  // namespace hp
