// Rewarded videos with a completion report: who is told, when the facade reloads, and what the player is
// told when there is no video.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/script.h"
#include "services/rewarded_video_listener.h"
#include "services_fixture.h"

namespace hp::test {
namespace {

using nlohmann::json;

// Both a script and a completion listener, so one pointer can be passed as the calling script and
// then count how often it is told. The count tells a repeated completion from a single one.
class RewardProbe : public Script, public IRewardedVideoListener {
  public:
    int completions = 0;
    void RewardedVideoComplete() override { ++completions; }
};

// A calling script without the listener interface. The facade treats it differently from a null
// caller: this one clears the remembered listener, a null one leaves it in place.
class NotListening : public Script {};

class RewardedVideo : public ::testing::Test {
  protected:
    void SetUp() override {
        // Stored before the scene loads, so the value is already there when the facade starts.
        game.prefs().setInt("showConsent", 1);
        game.load(json::array({facadeObject()}));
        game.fx().frames(2);
        // Longer than the fixture's 0.5 s load delay, and the fill rate is 1.0, so a rewarded
        // video is ready when each test begins.
        game.fx().seconds(0.6f);  // the standing loads are in
        // The scripts sit on objects of their own, so a test can remove the listener while the
        // facade lives on.
        probe = &game.engine().createObject("Probe").addComponent<RewardProbe>();
        other = &game.engine().createObject("Other").addComponent<NotListening>();
    }
    // Plays the video to its end (it completes, then closes).
    void watchToTheEnd() { game.fx().seconds(3.1f); }
    // Counts reloads of the "Default" placement from call index `from` on. The completion handler
    // asks for "Default" and the close asks for "onReward", so the placement shows which of the
    // two made the reload.
    int defaultReloadsFrom(size_t from) {
        auto calls = game.serviceCallsFrom(from);
        return static_cast<int>(std::count(calls.begin(), calls.end(), "loadRewardedVideo Default"));
    }

    ServicesGame game;
    RewardProbe* probe = nullptr;
    NotListening* other = nullptr;
};

TEST_F(RewardedVideo, ListenerIsToldAndTheFacadeReloads) {
    AdsManager& ads = game.facade();
    EXPECT_TRUE(ads.CallRewardedAd(probe));
    ASSERT_TRUE(game.ads().showingAd().has_value());
    EXPECT_EQ(game.ads().showingAd()->kind, AdKind::RewardedVideo);
    EXPECT_EQ(game.ads().showingAd()->placement, "onReward");
    EXPECT_TRUE(ads.otherAdCalled);
    EXPECT_EQ(ads.rewardedListener(), probe);

    // Taken while the video is showing, so the standing loads and the show itself stay out of the
    // counts below.
    const size_t before = game.ads().calls().size();
    watchToTheEnd();
    EXPECT_EQ(probe->completions, 1);
    EXPECT_EQ(defaultReloadsFrom(before), 1);  // by the completion handler
    // The close that follows asks the service for the event's placement.
    auto calls = game.serviceCallsFrom(before);
    EXPECT_TRUE(std::find(calls.begin(), calls.end(), "loadRewardedVideo onReward") != calls.end());
    EXPECT_EQ(ads.rewardedListener(), probe);  // kept for the next video
}

TEST_F(RewardedVideo, FromAControlNoListenerIsToldAndOnlyTheCloseReloads) {
    AdsManager& ads = game.facade();
    // Goes through the registry with an empty argument, the way a control in the scene calls it,
    // so no script is handed over. No listener was remembered before, so there is none afterwards.
    ASSERT_TRUE(game.engine().registry().call(ads, "CallRewardedAd", Arg{}));
    ASSERT_TRUE(game.ads().showingAd().has_value());
    EXPECT_EQ(ads.rewardedListener(), nullptr);

    const size_t before = game.ads().calls().size();
    watchToTheEnd();
    EXPECT_EQ(probe->completions, 0);
    // Without a listener the "Default" reload is missing too; the "onReward" load checked below
    // comes from the close alone.
    EXPECT_EQ(defaultReloadsFrom(before), 0);
    auto calls = game.serviceCallsFrom(before);
    EXPECT_TRUE(std::find(calls.begin(), calls.end(), "loadRewardedVideo onReward") != calls.end());
}

TEST_F(RewardedVideo, AScriptThatDoesNotListenClearsTheRememberedListener) {
    AdsManager& ads = game.facade();
    ASSERT_TRUE(ads.CallRewardedAd(probe));
    watchToTheEnd();
    // The reload made at the end of the first video takes 0.5 s. Without this wait the next call
    // would find nothing ready and return false.
    game.fx().seconds(0.6f);  // the next video is in
    ASSERT_TRUE(ads.CallRewardedAd(other));
    EXPECT_FALSE(ads.RewardedcallbackObj);
    watchToTheEnd();
    EXPECT_EQ(probe->completions, 1);
}

TEST_F(RewardedVideo, NoCallingScriptKeepsTheLastListener) {
    AdsManager& ads = game.facade();
    ASSERT_TRUE(ads.CallRewardedAd(probe));
    watchToTheEnd();
    game.fx().seconds(0.6f);
    // A null caller is not the same as a script that does not listen: the probe stays remembered,
    // so the second video brings its count to 2.
    ASSERT_TRUE(ads.CallRewardedAd(nullptr));
    EXPECT_EQ(ads.rewardedListener(), probe);
    watchToTheEnd();
    EXPECT_EQ(probe->completions, 2);
}

TEST_F(RewardedVideo, ARemovedListenerIsNotCalled) {
    AdsManager& ads = game.facade();
    ASSERT_TRUE(ads.CallRewardedAd(probe));
    // Removed while the video is still showing, so the completion comes after the listener's
    // object has gone.
    game.engine().removeObject(probe->gameObject());
    game.fx().frames(1);
    watchToTheEnd();  // would crash or count if the facade still held it
    EXPECT_EQ(ads.rewardedListener(), nullptr);
}

TEST_F(RewardedVideo, CompletionHandlerIsSubscribedOnceHoweverOftenVideosAreAsked) {
    AdsManager& ads = game.facade();
    for (int i = 0; i < 3; ++i) {
        ads.CallRewardedAd(probe);
        // Checked on every pass, because a handler added per request would also multiply the
        // reports: three videos would give 1 + 2 + 3 = 6 completions instead of 3.
        EXPECT_EQ(game.ads().listenerCount(AdEvent::RewardedCompleted), 1);
        watchToTheEnd();
        game.fx().seconds(0.6f);
    }
    EXPECT_EQ(probe->completions, 3);
}

TEST_F(RewardedVideo, NothingReadyLoadsAndTellsThePlayer) {
    AdsManager& ads = game.facade();
    ASSERT_TRUE(ads.CallRewardedAd(probe));  // takes the only loaded video
    // No time passes between this close and the next request, so a reload started by the close
    // cannot have arrived yet.
    game.ads().closeShowingAd();             // closed early: no completion
    EXPECT_FALSE(ads.CallRewardedAd(probe));
    ASSERT_TRUE(game.services().app().toasts().lastToast().has_value());
    EXPECT_EQ(game.services().app().toasts().lastToast()->text, "No Video is Availble, Please Try Later.");
    // The entry has no placement after the name because the facade's load call recorded an empty
    // one.
    EXPECT_EQ(game.adCalls().back(), "LOAD_REWARDED");
    // Lets a video's full length pass with none showing, to prove that neither the early close nor
    // the refused request leads to a late completion.
    watchToTheEnd();
    EXPECT_EQ(probe->completions, 0);
}

TEST_F(RewardedVideo, ShowRewardedWithoutAVideoDoesNothing) {
    AdsManager& ads = game.facade();
    ads.CallRewardedAd(probe);
    game.ads().closeShowingAd();
    // The request above set this flag, so it is cleared first; otherwise the check could not tell
    // whether SHOW_REWARDED had set it again.
    ads.otherAdCalled = false;
    ads.SHOW_REWARDED("Default");
    EXPECT_FALSE(ads.otherAdCalled);
    EXPECT_FALSE(game.ads().showingAd().has_value());
}

}  // namespace
}  // namespace hp::test
