// The game's one way to advertising: initialises the mediation service with the player's consent, keeps
// one interstitial, one rewarded video and one app-open ad loaded, shows them and banners at the
// placements the game names, shows an app-open ad when the app comes back to the foreground, and tells
// the script that asked for a rewarded video when it has been watched. It also brings the analytics
// service up through its dependency check.
//
// The first facade of a run keeps its object across scene loads and is the live one (`Instance`); a
// facade created later (the menu scene loaded again) removes its own object. Other scripts reach the
// live facade through `AdsManager::Instance(engine)` or by its operation names ("SHOW_BANNER", ...):
// calls by name that land on a facade about to remove itself are passed on to the live one.
#pragma once

#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"
#include "platform/services/ad_service.h"

namespace hp {

class Engine;
class IRewardedVideoListener;

class AdsManager : public Script {
  public:
    // The live facade of this run, or nullptr before the first one was created.
    static AdsManager* Instance(const Engine& engine);

    // The script told when a rewarded video completes; kept until a later request replaces it. Empty
    // when the last request came from a script that does not listen (or the listener has gone).
    Ref<Component> RewardedcallbackObj;
    ScreenOrientation screenOrientation = ScreenOrientation::Portrait;  // for every app-open load and show
    // True from the moment the facade shows an interstitial or a rewarded video until the next resume.
    bool otherAdCalled = false;
    // The banner view last shown (0: none yet).
    BannerId currentBanner = 0;

    // --- facade operations ------------------------------------------------------------------------------
    void LOAD_INTERSTITIAL(const std::string& placement);
    void SHOW_INTERTITIAL(const std::string& placement);
    void LOAD_REWARDED();
    void SHOW_REWARDED(const std::string& placement);
    // Shows a rewarded video for "onReward" and remembers `callingScript` as the listener when it
    // listens (none when it does not; a null script keeps the last listener). False, with a toast and a
    // new load, when no video is ready.
    bool CallRewardedAd(Component* callingScript);
    void internalRewardedComplete(const std::string& placement);
    void LOAD_APPOPEN(const std::string& placement);
    void SHOW_APPOPEN(const std::string& placement);
    void SHOW_BANNER(const std::string& placement);
    void HIDE_BANNER();
    void HIDE_ALL_ADS();
    void InitialiseAds();
    // The player answered the consent question again (Settings -> Privacy choices): once the service is
    // up it is told at once, so the next request already carries the new answer; before that, the
    // service starts with the stored answer anyway.
    void ConsentChanged(bool userConsent);

    // --- aliases for scene controls ---------------------------------------------------------------------
    void CallInterstitialAd(const std::string& placement) { SHOW_INTERTITIAL(placement); }
    void CallBannerAd(const std::string& placement) { SHOW_BANNER(placement); }
    void CallIntAd();
    void CallBannerAd();
    void CallBigBannerAd();
    bool CallRewardedAd();

    // The listener that RewardedcallbackObj names, if it is still there.
    IRewardedVideoListener* rewardedListener() const;
    bool isLiveInstance() const { return liveInstance_; }

    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onAppPause(bool paused) override;
    void onRemove() override;

    static void reflect(ClassBuilder<AdsManager>& c);

  private:
    // The live facade for a call by name (this one, unless it is a late copy about to go).
    AdsManager& live();
    AdService& service() const;
    void record(std::string call, std::string placement = {});
    void subscribeServiceEvents();
    void dropSubscriptions();
    Sequence InitialiseWhenConsentSettled();
    void checkAnalyticsDependencies();

    bool liveInstance_ = false;
    bool subscribed_ = false;
    bool serviceInitialised_ = false;
    std::vector<AdListenerId> subscriptions_;
    AdListenerId rewardedCompletedListener_ = 0;
};

}  // namespace hp
