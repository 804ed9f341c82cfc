// The ads facade: one live instance for the run, the standing loads, banners one at a time, the
// app-open ad on resume, the player's consent at initialisation, and the HUD's requests by name.
#include <gtest/gtest.h>

#include <algorithm>

#include "level/ad_requests.h"
#include "services/consent_script.h"
#include "services/lets_checks.h"
#include "services_fixture.h"

namespace hp::test {
namespace {

using nlohmann::json;

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// A run whose player answered the consent dialog before (yes), so the facade starts the service at once.
class AdsFacade : public ::testing::Test {
  protected:
    // The answers must be in the store before the scene loads, because the facade looks for them
    // while it starts. Objects in extra join the same scene after the facade; with the default
    // empty array the facade is alone.
    void startWithFacade(json extra = json::array()) {
        game.prefs().setInt("showConsent", 1);
        game.prefs().setInt("setConsent", 1);
        json objects = json::array({facadeObject()});
        for (auto& o : extra) objects.push_back(o);
        game.load(objects);
        game.fx().frames(2);  // the consent check, then the service's initialisation event
    }
    // Waits until every standing load has come in.
    void waitForLoads() { game.fx().seconds(0.6f); }

    ServicesGame game;
};

// Loading the menu scene twice puts a second facade beside the kept one for one frame. The test
// looks at both sides of that frame: first that the copy is not live and passes calls on, then
// that it is gone and left no second subscription behind.
TEST_F(AdsFacade, SecondFacadeRemovesItselfAndTheFirstStaysLive) {
    startWithFacade();
    AdsManager* first = &game.facade();
    EXPECT_TRUE(first->gameObject().keptAcrossSceneLoads());

    game.load(json::array({facadeObject()}));  // the menu scene again
    std::vector<AdsManager*> all = game.engine().findComponents<AdsManager>(true);
    ASSERT_EQ(all.size(), 2u);  // the copy goes at the end of its first frame
    // The search result is not assumed to be in any order, so the copy is found by comparing with
    // the known first facade.
    AdsManager* copy = all[0] == first ? all[1] : all[0];
    EXPECT_FALSE(copy->isLiveInstance());
    // A call by name that reaches the copy meanwhile is served by the live facade.
    game.engine().registry().call(*copy, "SHOW_BANNER", Arg{std::string("MainMenu")});
    // A current banner of 0 means none. The live facade holding an id while the copy still has 0
    // shows which of the two served the call.
    EXPECT_NE(first->currentBanner, 0);
    EXPECT_EQ(copy->currentBanner, 0);

    game.fx().frames(1);
    all = game.engine().findComponents<AdsManager>(true);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], first);
    EXPECT_EQ(&game.facade(), first);
    EXPECT_EQ(findAdsFacade(game.engine()), first);
    // The copy subscribed to nothing: every service event still reaches one handler.
    EXPECT_EQ(game.ads().listenerCount(AdEvent::InitialisationSucceeded), 1);
    EXPECT_EQ(game.ads().listenerCount(AdEvent::RewardedClosed), 1);
}

TEST_F(AdsFacade, FacadeSurvivesLoadingALevelScene) {
    startWithFacade();
    AdsManager* first = &game.facade();
    // This scene has no facade of its own, so the instance found afterwards can only be the one
    // kept from the first load. A listener count of 1 shows that its subscription was neither lost
    // nor doubled.
    game.load(json::array({{{"name", "Something"}}}), "Level2");
    game.fx().frames(1);
    EXPECT_EQ(AdsManager::Instance(game.engine()), first);
    EXPECT_EQ(game.ads().listenerCount(AdEvent::InterstitialClosed), 1);
}

TEST_F(AdsFacade, InitialisationLoadsOneOfEachKindForDefault) {
    startWithFacade();
    EXPECT_TRUE(game.ads().initialised());
    EXPECT_TRUE(contains(game.adCalls(), "InitialiseAds"));
    // Each entry joins the placement and the outcome, so "Default loading" is a load for Default
    // that was still under way when it was recorded.
    EXPECT_EQ(game.serviceCalls("loadInterstitial"), std::vector<std::string>{"Default loading"});
    EXPECT_EQ(game.serviceCalls("loadRewardedVideo"), std::vector<std::string>{"Default loading"});
    EXPECT_EQ(game.serviceCalls("loadAppOpen"), std::vector<std::string>{"Default loading (portrait)"});
    // In that order.
    std::vector<std::string> loads;
    // A match of rfind at position 0 is a prefix test. It leaves out calls such as initialise and
    // keeps the three loads in the order in which they reached the service.
    for (auto& c : game.ads().calls())
        if (c.name.rfind("load", 0) == 0) loads.push_back(c.name);
    EXPECT_EQ(loads, (std::vector<std::string>{"loadInterstitial", "loadRewardedVideo", "loadAppOpen"}));
    waitForLoads();
    EXPECT_TRUE(game.ads().hasLoadedAd(AdKind::Interstitial));
    EXPECT_TRUE(game.ads().hasLoadedAd(AdKind::RewardedVideo));
    EXPECT_TRUE(game.ads().hasLoadedAd(AdKind::AppOpen));
}

TEST_F(AdsFacade, EveryServiceEventHasOneSubscription) {
    startWithFacade();
    for (AdEvent e : {AdEvent::InitialisationSucceeded, AdEvent::InterstitialLoadFailed,
                      AdEvent::InterstitialClosed, AdEvent::AppOpenLoadFailed, AdEvent::AppOpenClosed,
                      AdEvent::RewardedLoadFailed, AdEvent::RewardedClosed})
        EXPECT_EQ(game.ads().listenerCount(e), 1) << adEventName(e);
    // The facade reacts to a rewarded ad closing or failing to load, but has no handler for its
    // completion.
    EXPECT_EQ(game.ads().listenerCount(AdEvent::RewardedCompleted), 0);
}

TEST_F(AdsFacade, InterstitialShowsWhenReadyAndIsReplacedAfterItCloses) {
    startWithFacade();
    AdsManager& ads = game.facade();
    // The first request comes before any load has finished. It must show nothing and leave
    // otherAdCalled false, since a flag set here would make the next resume skip its app-open ad
    // although no interstitial was seen.
    ads.SHOW_INTERTITIAL("Gameplay");  // nothing loaded yet
    EXPECT_FALSE(ads.otherAdCalled);
    EXPECT_FALSE(game.ads().showingAd().has_value());

    waitForLoads();
    ads.SHOW_INTERTITIAL("Gameplay");
    ASSERT_TRUE(game.ads().showingAd().has_value());
    EXPECT_EQ(game.ads().showingAd()->kind, AdKind::Interstitial);
    EXPECT_EQ(game.ads().showingAd()->placement, "Gameplay");
    EXPECT_TRUE(ads.otherAdCalled);

    // Only calls made after this point are searched below. Without the mark, the interstitial load
    // from start-up would already satisfy the check for a replacement.
    const size_t before = game.ads().calls().size();
    game.fx().seconds(2.1f);  // it closes after its display time
    EXPECT_FALSE(game.ads().showingAd().has_value());
    EXPECT_TRUE(contains(game.serviceCallsFrom(before), "loadInterstitial Default"));
    EXPECT_TRUE(game.ads().isLoading(AdKind::Interstitial));
}

// A fill rate of 0 makes each load fail. The tuning goes in through the constructor of
// ServicesGame, so this test builds its own game instead of using the fixture. The count of
// interstitial loads goes from 1 at start to 2 after the first failure and to at least 4 two
// seconds later.
TEST(AdsFacadeFill, FailedLoadsAreAskedForAgainAtOnce) {
    AdTuning noFill;
    noFill.fillRate = 0;
    ServicesGame game(noFill);
    game.prefs().setInt("showConsent", 1);
    game.load(json::array({facadeObject()}));
    game.fx().frames(2);
    EXPECT_EQ(game.serviceCalls("loadInterstitial").size(), 1u);
    game.fx().seconds(0.5f);  // the load fails; the facade hears it in the next update
    game.fx().frames(2);
    EXPECT_EQ(game.serviceCalls("loadInterstitial").size(), 2u);
    EXPECT_EQ(game.serviceCalls("loadAppOpen").size(), 2u);
    // A failed rewarded load is retried by the service's own load, for the event's placement.
    EXPECT_EQ(game.serviceCalls("loadRewardedVideo"),
              (std::vector<std::string>{"Default loading", "Default loading"}));
    game.fx().seconds(2.0f);
    EXPECT_GE(game.serviceCalls("loadInterstitial").size(), 4u);  // no limit on attempts
}

TEST_F(AdsFacade, OneBannerAtATimeAtTheLatestPlacement) {
    startWithFacade();
    AdsManager& ads = game.facade();
    ads.SHOW_BANNER("MainMenu");
    // The second call replaces the first banner without a hide in between, so one banner is left,
    // at SelectionScene, and currentBanner holds its id.
    ads.SHOW_BANNER("SelectionScene");
    auto banners = game.ads().visibleBanners();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].placement, "SelectionScene");
    EXPECT_EQ(banners[0].id, ads.currentBanner);

    ads.HIDE_BANNER();
    EXPECT_TRUE(game.ads().visibleBanners().empty());
    EXPECT_NE(ads.currentBanner, 0);  // hidden, still current

    // The hidden banner is still current at this point. Showing another placement must end with
    // one visible banner, not with the old one brought back next to it.
    ads.SHOW_BANNER("OnPause");
    banners = game.ads().visibleBanners();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].placement, "OnPause");
}

TEST_F(AdsFacade, HideBannerWithNoBannerDoesNothing) {
    startWithFacade();
    // Two records are kept apart here: adCalls() lists what was asked of the facade, and
    // ads().calls() lists what reached the service. With no banner the request appears in the
    // first and adds nothing to the second.
    const size_t before = game.ads().calls().size();
    game.facade().HIDE_BANNER();
    EXPECT_EQ(game.ads().calls().size(), before);
    EXPECT_EQ(game.adCalls().back(), "HIDE_BANNER");
}

TEST_F(AdsFacade, HideAllAdsTakesBannersAndThePanelAway) {
    startWithFacade();
    // The interstitial has to be loaded before it can be on screen; otherwise the last check would
    // pass without anything having been hidden.
    waitForLoads();
    AdsManager& ads = game.facade();
    ads.SHOW_BANNER("MainMenu");
    ads.SHOW_INTERTITIAL("OnPause");
    ads.HIDE_ALL_ADS();
    EXPECT_TRUE(game.ads().visibleBanners().empty());
    EXPECT_FALSE(game.ads().showingAd().has_value());
}

// Traces otherAdCalled through two resumes. The interstitial sets it to true and closing the ad
// does not end its effect. The first resume finds it true, skips the app-open ad and clears it;
// the second finds it false and shows the ad at LoadingScene2.
TEST_F(AdsFacade, AppOpenOnResumeIsSkippedOnceAfterAnInterstitial) {
    startWithFacade();
    waitForLoads();
    AdsManager& ads = game.facade();
    ads.SHOW_INTERTITIAL("OnSuccess");
    game.fx().seconds(2.1f);  // the interstitial closes
    ASSERT_FALSE(game.ads().showingAd().has_value());

    // Going into the background must ask for nothing by itself, so the calls are checked between
    // the pause and the resume as well as after it.
    game.engine().setAppPaused(true);
    EXPECT_FALSE(contains(game.adCalls(), "SHOW_APPOPEN LoadingScene2"));
    game.engine().setAppPaused(false);
    EXPECT_FALSE(contains(game.adCalls(), "SHOW_APPOPEN LoadingScene2"));
    EXPECT_FALSE(ads.otherAdCalled);

    game.engine().setAppPaused(true);
    game.engine().setAppPaused(false);
    EXPECT_TRUE(contains(game.adCalls(), "SHOW_APPOPEN LoadingScene2"));
    ASSERT_TRUE(game.ads().showingAd().has_value());
    EXPECT_EQ(game.ads().showingAd()->kind, AdKind::AppOpen);
    EXPECT_EQ(game.ads().showingAd()->placement, "LoadingScene2");
    EXPECT_FALSE(ads.otherAdCalled);  // an app-open ad does not count
}

// The counterpart of the skipped case: with no interstitial shown before, the very first resume
// already asks for the ad.
TEST_F(AdsFacade, ResumeWithNothingShownAsksForAnAppOpenAd) {
    startWithFacade();
    waitForLoads();
    game.engine().setAppPaused(true);
    game.engine().setAppPaused(false);
    EXPECT_EQ(game.adCalls().back(), "SHOW_APPOPEN LoadingScene2");
    ASSERT_TRUE(game.ads().showingAd().has_value());
    EXPECT_EQ(game.ads().showingAd()->kind, AdKind::AppOpen);
}

TEST_F(AdsFacade, AliasesForSceneControls) {
    startWithFacade();
    waitForLoads();
    AdsManager& ads = game.facade();
    const Registry& reg = game.engine().registry();
    struct Case {
        const char* op;
        Arg arg;
        const char* expected;
    };
    // An empty Arg selects the placement built into the alias, such as MainMenu for CallBannerAd
    // and SelectionScene for CallBigBannerAd. A string replaces it: OnFailure turns the same
    // CallBannerAd into SHOW_BANNER OnFailure.
    for (const Case& c : {Case{"CallBannerAd", Arg{}, "SHOW_BANNER MainMenu"},
                          Case{"CallBannerAd", Arg{std::string("OnFailure")}, "SHOW_BANNER OnFailure"},
                          Case{"CallBigBannerAd", Arg{}, "SHOW_BANNER SelectionScene"},
                          Case{"CallInterstitialAd", Arg{std::string("OnPause")}, "SHOW_INTERTITIAL OnPause"},
                          Case{"CallIntAd", Arg{}, "SHOW_INTERTITIAL MainMenu"}}) {
        // Clears the screen through the service itself, so that an ad left by the previous case
        // does not stand in the way of this one.
        game.ads().hideAllAds();
        ASSERT_TRUE(reg.call(ads, c.op, c.arg)) << c.op;
        EXPECT_EQ(game.adCalls().back(), c.expected) << c.op;
    }
}

// The HUD passes only the engine, an operation name and a placement, and holds no pointer to the
// facade. A banner and an interstitial may be up together; the limit of one applies among banners.
TEST_F(AdsFacade, TheHudReachesTheFacadeByOperationName) {
    startWithFacade();
    waitForLoads();
    requestAd(game.engine(), "SHOW_BANNER", "OnPause");
    requestAd(game.engine(), "SHOW_INTERTITIAL", "OnPause");
    ASSERT_EQ(game.ads().visibleBanners().size(), 1u);
    EXPECT_EQ(game.ads().visibleBanners()[0].placement, "OnPause");
    ASSERT_TRUE(game.ads().showingAd().has_value());
    EXPECT_EQ(game.ads().showingAd()->placement, "OnPause");
    requestAd(game.engine(), "HIDE_BANNER");
    EXPECT_TRUE(game.ads().visibleBanners().empty());
    // Kept in a local list because both iterators below must belong to the same vector. Stepping
    // back three is within range, as the three requests above have been recorded.
    auto calls = game.adCalls();
    EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
              (std::vector<std::string>{"SHOW_BANNER OnPause", "SHOW_INTERTITIAL OnPause", "HIDE_BANNER"}));
    EXPECT_FALSE(game.engine().log().contains("warning: ads facade has no operation SHOW_BANNER"));
}

TEST_F(AdsFacade, LetsChecksForwardsToTheLiveFacade) {
    startWithFacade(json::array({{{"name", "Checks"}, {"components", {{{"type", "LetsChecks"}}}}}}));
    LetsChecks& checks = game.fx().component<LetsChecks>("Checks");
    // With no rewarded video loaded, the request ends in two log lines: the availability answer
    // and the notice that a popup is due.
    checks.ShowRewardedAd();  // nothing loaded yet
    EXPECT_TRUE(game.engine().log().contains("Rewarded video available: False"));
    EXPECT_TRUE(game.engine().log().contains("POPUP THE UI FOR VIDEO NOT AVAILABLE"));

    waitForLoads();
    checks.ShowBanner();
    EXPECT_EQ(game.adCalls().back(), "SHOW_BANNER Default");
    checks.HideBanner();
    EXPECT_EQ(game.adCalls().back(), "HIDE_BANNER");
    checks.ShowInterstitial();
    EXPECT_TRUE(game.engine().log().contains("Interstitial available: True"));
    EXPECT_EQ(game.adCalls().back(), "SHOW_INTERTITIAL Default");
    ASSERT_TRUE(game.ads().showingAd().has_value());
    // The interstitial is closed by hand so that the app-open request does not meet an ad already
    // on screen. The same is done between the two app-open requests, of which just the recorded
    // facade call is checked.
    game.ads().closeShowingAd();
    checks.Call_AppopenDefault();
    EXPECT_EQ(game.adCalls().back(), "SHOW_APPOPEN Default");
    game.ads().closeShowingAd();
    checks.Call_AppopenLoading2();
    EXPECT_EQ(game.adCalls().back(), "SHOW_APPOPEN LoadingScene2");
}

// ---- consent at initialisation
// -------------------------------------------------------------------------------

TEST(AdsFacadeConsent, TheStoredAnswerIsPassedToTheService) {
    // Each stored value gets a new game with its own store. Checking 0 as well as 1 shows that the
    // answer is really read and not replaced by a fixed one.
    for (int stored : {0, 1}) {
        ServicesGame game;
        game.prefs().setInt("showConsent", 1);
        game.prefs().setInt("setConsent", stored);
        game.load(json::array({facadeObject()}));
        game.fx().frames(2);
        ASSERT_TRUE(game.ads().initialised());
        EXPECT_EQ(game.ads().userConsent(), stored == 1) << "setConsent " << stored;
    }
}

TEST(AdsFacadeConsent, ServiceWaitsForTheOpenDialogAndTakesTheAnswer) {
    struct Case {
        const char* answer;
        bool consent;
    };
    // Decline does not write showConsent, yet the service must come up after it too. The facade
    // therefore cannot wait for that key alone; a dialog that has been closed has to be enough.
    for (const Case& c : {Case{"Yes", true}, Case{"No", false}, Case{"Decline", false}}) {
        ServicesGame game;
        game.load(json::array({facadeObject(), consentObject()}));  // empty store: the dialog is due
        // Two frames are enough for the service to start once an answer is stored, so thirty
        // frames without a start show that it is really waiting for the dialog.
        game.fx().frames(30);
        EXPECT_TRUE(game.fx().object("Consent/Dialog").activeSelf());
        EXPECT_FALSE(game.ads().initialised()) << c.answer;
        game.engine().registry().call(game.fx().component<ConsentScript>("Consent"), c.answer, Arg{});
        game.fx().frames(2);
        ASSERT_TRUE(game.ads().initialised()) << c.answer;
        EXPECT_EQ(game.ads().userConsent(), c.consent) << c.answer;
    }
}

// The dialog is part of the scene but stays closed because showConsent is 1. A stored 0 in
// setConsent must reach the service as a refusal, already in the first call it receives.
TEST(AdsFacadeConsent, AnEarlierRefusalIsNeverTurnedIntoConsent) {
    ServicesGame game;
    game.prefs().setInt("showConsent", 1);
    game.prefs().setInt("setConsent", 0);
    game.load(json::array({facadeObject(), consentObject()}));
    game.fx().frames(3);
    EXPECT_FALSE(game.fx().object("Consent/Dialog").activeSelf());
    ASSERT_TRUE(game.ads().initialised());
    EXPECT_FALSE(game.ads().userConsent());
    EXPECT_EQ(game.ads().calls().front().outcome, "consent refused");
}

// Agreeing at first launch, then answering again in Settings -> Privacy choices: the service hears the
// new answer at once, and the very next ad request goes out with it, without a restart.
TEST(AdsFacadeConsent, AnAnswerChangedLaterReachesTheServiceAtOnce) {
    struct Case {
        const char* first;
        const char* later;
        bool consent;
    };
    // In each case the second answer reverses the first, so the consent expected after the first
    // one is simply the opposite of c.consent.
    for (const Case& c : {Case{"Yes", "No", false}, Case{"Yes", "Decline", false}, Case{"No", "Yes", true}}) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.later);
        ServicesGame game;
        game.load(json::array({facadeObject(), consentObject()}));
        game.fx().frames(2);
        auto& consent = game.fx().component<ConsentScript>("Consent");
        game.engine().registry().call(consent, c.first, Arg{});
        game.fx().seconds(1);  // the service is up and its first ads are loaded
        ASSERT_TRUE(game.ads().initialised());
        EXPECT_EQ(game.ads().userConsent(), !c.consent);

        consent.ShowConsentDialog();
        game.engine().registry().call(consent, c.later, Arg{});
        EXPECT_EQ(game.ads().userConsent(), c.consent);
        // Marks the end of the calls made up to the changed answer. The entry just before it must
        // be the setUserConsent call, and everything from it onward must carry the new consent.
        const size_t from = game.ads().calls().size();
        game.facade().SHOW_INTERTITIAL("Gameplay");
        game.fx().seconds(3);  // shown, closed and asked for again
        std::vector<std::string> requests;
        for (size_t i = from; i < game.ads().calls().size(); ++i) {
            const auto& call = game.ads().calls()[i];
            requests.push_back(call.name);
            EXPECT_EQ(call.userConsent, c.consent) << call.name << " " << call.placement;
        }
        // The loop above would pass with no calls at all, so at least one request is required.
        EXPECT_FALSE(requests.empty());
        // This must stop the test when from is 0, because from is unsigned and from - 1 would wrap
        // round to a huge index.
        ASSERT_GT(from, 0u);
        EXPECT_EQ(game.ads().calls()[from - 1].name, "setUserConsent");  // told once, at the answer
        EXPECT_EQ(game.ads().calls()[from - 1].outcome, c.consent ? "consent given" : "consent refused");
    }
}

// Before the service is up there is nothing to tell: it starts with the stored answer.
TEST(AdsFacadeConsent, AnAnswerBeforeTheServiceIsUpIsTakenAtInitialisation) {
    ServicesGame game;
    game.load(json::array({facadeObject(), consentObject()}));
    game.fx().frames(2);
    game.fx().component<ConsentScript>("Consent").No();
    game.fx().frames(2);
    ASSERT_TRUE(game.ads().initialised());
    // The first call must be initialise and not setUserConsent: an answer given this early is only
    // stored, and the start then picks it up.
    EXPECT_EQ(game.ads().calls().front().name, "initialise");
    EXPECT_EQ(game.ads().calls().front().outcome, "consent refused");
}

}  // namespace
}  // namespace hp::test
