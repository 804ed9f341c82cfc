/*
 * Keeps one live facade over the ad service; it survives scene loads, and calls by name are
 * forwarded to it. Start-up subscribes to service events, waits for the consent dialog, then
 * initialises the service, whose success event requests the first ads. Closed or failed ads are
 * requested again from the same events. Show calls check availability first and do nothing more
 * when no ad is ready. Interstitial and rewarded shows set otherAdCalled, which makes the next
 * return to the foreground skip its app-open ad.
 */
#include "services/ads_manager.h"

#include "platform/core/engine.h"
#include "platform/host/services_system.h"
#include "services/consent_script.h"
#include "services/rewarded_video_listener.h"

namespace hp {

namespace {
constexpr const char* kDefault = "Default";
constexpr const char* kOnReward = "onReward";
constexpr const char* kResumePlacement = "LoadingScene2";
constexpr const char* kMainMenu = "MainMenu";
constexpr const char* kSelectionScene = "SelectionScene";
constexpr const char* kNoVideoToast = "No Video is Availble, Please Try Later.";

// An argument that holds no string gives the fallback instead of an error.
std::string placementOf(const Arg& arg, const char* fallback = "") {
    if (auto* s = std::get_if<std::string>(&arg)) return *s;
    return fallback;
}
}  // namespace

// ---- the one live facade --------------------------------------------------------------------------------

AdsManager* AdsManager::Instance(const Engine& engine) {
    // Searches for the live flag, not just the type, so a duplicate awaiting removal is never
    // returned.
    for (AdsManager* facade : engine.findComponents<AdsManager>(true))
        if (facade->liveInstance_) return facade;
    return nullptr;
}

AdsManager& AdsManager::live() {
    // Lets a call on a duplicate reach the real facade. With no live facade it falls back to this
    // object, so callers always get a usable reference.
    if (liveInstance_) return *this;
    AdsManager* instance = Instance(engine());
    return instance ? *instance : *this;
}

void AdsManager::onCreate() {
    // This object's own flag is still false here, so a hit means another facade is live. The whole
    // game object goes, with whatever else it carries.
    if (Instance(engine())) {
        engine().removeObject(gameObject());
        return;
    }
    liveInstance_ = true;
    gameObject().keepAcrossSceneLoads();
}

void AdsManager::onEnable() {
    // Depends on onCreate having set liveInstance_. The second test keeps disabling and enabling
    // again from adding every listener twice, which would double each reload.
    if (liveInstance_ && !subscribed_) subscribeServiceEvents();
}

void AdsManager::onStart() {
    // A duplicate must not initialise the service a second time.
    if (!liveInstance_) return;
    // The mediation service starts with the player's own answer. While the consent dialog is still
    // waiting for one, the service waits too.
    startSequence("InitialiseWhenConsentSettled", InitialiseWhenConsentSettled());
    checkAnalyticsDependencies();
}

void AdsManager::onRemove() {
    dropSubscriptions();
}

AdService& AdsManager::service() const {
    return services(*this).ads();
}

void AdsManager::record(std::string call, std::string placement) {
    services(*this).recordAdCall(std::move(call), std::move(placement));
}

Sequence AdsManager::InitialiseWhenConsentSettled() {
    co_await nextFrame();  // every script of the first scene has started: a due dialog is open by now
    while (ConsentScript::dialogShowing(engine())) co_await nextFrame();
    // Consent is read only now, after the wait, so an answer just given in the dialog is the one
    // used.
    service().initialise(ConsentScript::getuserconsent(services(*this).prefs()));
    serviceInitialised_ = true;
}

void AdsManager::ConsentChanged(bool userConsent) {
    AdsManager& facade = live();
    // Before initialisation there is nothing to update: InitialiseWhenConsentSettled will read the
    // stored answer itself. Later changes are passed straight on.
    if (!facade.serviceInitialised_) return;
    facade.service().setUserConsent(userConsent);
}

void AdsManager::checkAnalyticsDependencies() {
    // The answer arrives on the main thread; it only brings the service up or writes the error line.
    AnalyticsService* analytics = &services(*this).analytics();
    Log* log = &engine().log();
    // Captures the service and log pointers rather than the facade, so the answer does not depend
    // on this object still existing.
    analytics->checkDependencies([analytics, log](DependencyStatus status) {
        if (status == DependencyStatus::Available)
            analytics->startDefaultInstance();
        else
            log->error("Could not resolve all analytics dependencies: " +
                       std::string(dependencyStatusName(status)));
    });
}

void AdsManager::subscribeServiceEvents() {
    subscribed_ = true;
    AdService& ads = service();
    // Handlers hold a reference instead of a raw `this` and test it on each event, so an event
    // that finds no facade is ignored.
    Ref<AdsManager> self(this);
    // Wraps each handler with that test and stores the listener id, which dropSubscriptions needs
    // to remove it.
    auto on = [&](AdEvent event, auto handler) {
        subscriptions_.push_back(ads.addListener(event, [self, handler](const std::string& placement) {
            if (AdsManager* facade = self.get()) handler(*facade, placement);
        }));
    };
    // The first loads wait for this event, so nothing is requested from the service before it
    // reports ready.
    on(AdEvent::InitialisationSucceeded, [](AdsManager& f, const std::string&) { f.InitialiseAds(); });
    on(AdEvent::InterstitialLoadFailed, [](AdsManager& f, const std::string& p) { f.LOAD_INTERSTITIAL(p); });
    // A closed ad has been used up; loading at once prepares the next one.
    on(AdEvent::InterstitialClosed, [](AdsManager& f, const std::string& p) { f.LOAD_INTERSTITIAL(p); });
    on(AdEvent::AppOpenLoadFailed, [](AdsManager& f, const std::string& p) { f.LOAD_APPOPEN(p); });
    on(AdEvent::AppOpenClosed, [](AdsManager& f, const std::string& p) { f.LOAD_APPOPEN(p); });
    on(AdEvent::RewardedLoadFailed,
       [](AdsManager& f, const std::string& p) { f.service().loadRewardedVideo(p); });
    on(AdEvent::RewardedClosed,
       [](AdsManager& f, const std::string& p) { f.service().loadRewardedVideo(p); });
}

void AdsManager::dropSubscriptions() {
    // The completion listener is checked separately because CallRewardedAd adds it on its own,
    // outside the subscribed_ flag. If neither exists, the service is not touched.
    if (!subscribed_ && rewardedCompletedListener_ == 0) return;
    AdService& ads = service();
    for (AdListenerId id : subscriptions_) ads.removeListener(id);
    subscriptions_.clear();
    if (rewardedCompletedListener_ != 0) ads.removeListener(rewardedCompletedListener_);
    rewardedCompletedListener_ = 0;
    // With the ids cleared and the flag reset, a second call does nothing and a later onEnable
    // could subscribe afresh.
    subscribed_ = false;
}

// ---- full-screen ads --------------------------------------------------------------------------------------

void AdsManager::InitialiseAds() {
    record("InitialiseAds");
    LOAD_INTERSTITIAL(kDefault);
    LOAD_REWARDED();
    LOAD_APPOPEN(kDefault);
}

void AdsManager::LOAD_INTERSTITIAL(const std::string& placement) {
    record("LOAD_INTERSTITIAL", placement);
    // The given placement goes only into the record; the load itself is for the default one.
    service().loadInterstitial(kDefault);
}

void AdsManager::SHOW_INTERTITIAL(const std::string& placement) {
    // Recorded before the availability test, so the record shows requests, not ads that really
    // appeared.
    record("SHOW_INTERTITIAL", placement);
    if (!service().isInterstitialAvailable(placement)) return;
    service().showInterstitial(placement);
    // Set only after a show was requested. A call that found no ad returns earlier and leaves the
    // next app-open ad alone.
    otherAdCalled = true;
}

void AdsManager::LOAD_REWARDED() {
    record("LOAD_REWARDED");
    service().loadRewardedVideo(kDefault);
}

void AdsManager::SHOW_REWARDED(const std::string& placement) {
    record("SHOW_REWARDED", placement);
    if (!service().isRewardedVideoAvailable(placement)) return;
    service().showRewardedVideo(placement);
    otherAdCalled = true;
}

void AdsManager::LOAD_APPOPEN(const std::string& placement) {
    record("LOAD_APPOPEN", placement);
    service().loadAppOpen(kDefault, screenOrientation);
}

void AdsManager::SHOW_APPOPEN(const std::string& placement) {
    record("SHOW_APPOPEN", placement);
    if (!service().isAppOpenAvailable(placement)) return;
    service().showAppOpen(placement, screenOrientation);
}

void AdsManager::HIDE_ALL_ADS() {
    record("HIDE_ALL_ADS");
    service().hideAllAds();
}

// ---- rewarded video with a completion report ------------------------------------------------------------

IRewardedVideoListener* AdsManager::rewardedListener() const {
    // Null both when no component is stored and when the stored one does not implement the
    // interface, so callers need a single check.
    return dynamic_cast<IRewardedVideoListener*>(RewardedcallbackObj.get());
}

bool AdsManager::CallRewardedAd(Component* callingScript) {
    record("CallRewardedAd");
    AdService& ads = service();
    // With no video ready, a load is started for a later try and the player is told. The stored
    // listener stays as it was.
    if (!ads.isRewardedVideoAvailable(kOnReward)) {
        LOAD_REWARDED();
        services(*this).app().toasts().showToast(kNoVideoToast);
        return false;
    }
    if (callingScript) {
        // A script that cannot listen clears the earlier listener, so that one is not rewarded for
        // a video it did not ask for. A null script skips this block and keeps the earlier
        // listener.
        if (dynamic_cast<IRewardedVideoListener*>(callingScript))
            RewardedcallbackObj = Ref<Component>(callingScript);
        else
            RewardedcallbackObj.reset();
    }
    // Subscribed exactly once, however many videos were asked for.
    if (rewardedCompletedListener_ != 0) ads.removeListener(rewardedCompletedListener_);
    Ref<AdsManager> self(this);
    // Added before the video is shown, so a completion cannot arrive without a listener. The old
    // id was removed just above; otherwise a second request would report each completion twice.
    rewardedCompletedListener_ =
        ads.addListener(AdEvent::RewardedCompleted, [self](const std::string& placement) {
            if (AdsManager* facade = self.get()) facade->internalRewardedComplete(placement);
        });
    SHOW_REWARDED(kOnReward);
    return true;
}

bool AdsManager::CallRewardedAd() {
    // Passing itself, not null, means a script stored by an earlier request no longer receives the
    // report.
    return CallRewardedAd(this);
}

void AdsManager::internalRewardedComplete(const std::string& placement) {
    record("internalRewardedComplete", placement);
    // Looked up at completion time, so the report goes to whichever listener is stored then.
    IRewardedVideoListener* listener = rewardedListener();
    if (!listener) return;
    listener->RewardedVideoComplete();
    service().loadRewardedVideo(kDefault);
}

// ---- banners
// ------------------------------------------------------------------------------------------------

void AdsManager::SHOW_BANNER(const std::string& placement) {
    record("SHOW_BANNER", placement);
    AdService& ads = service();
    // Zero means no banner. The old one is hidden and destroyed before its handle is overwritten,
    // so the facade holds at most one.
    if (currentBanner != 0) {
        ads.hideBanner(currentBanner);
        ads.destroyBanner(currentBanner);
        currentBanner = 0;
    }
    currentBanner = ads.createBanner(BannerPosition::Top);
    ads.showBanner(currentBanner, placement);
}

void AdsManager::HIDE_BANNER() {
    record("HIDE_BANNER");
    // The handle is kept after hiding, so the next SHOW_BANNER can still destroy this banner.
    if (currentBanner != 0) service().hideBanner(currentBanner);
}

void AdsManager::CallIntAd() {
    SHOW_INTERTITIAL(kMainMenu);
}
void AdsManager::CallBannerAd() {
    SHOW_BANNER(kMainMenu);
}
void AdsManager::CallBigBannerAd() {
    SHOW_BANNER(kSelectionScene);
}

// ---- back to the foreground -----------------------------------------------------------------------------

void AdsManager::onAppPause(bool paused) {
    // Acts only on the return to the foreground, and only in the live facade.
    if (paused || !liveInstance_) return;
    // The flag covers one return. After an interstitial, the first return clears it and shows
    // nothing; the second, with no other ad between, asks for the app-open ad.
    if (!otherAdCalled)
        SHOW_APPOPEN(kResumePlacement);
    else
        otherAdCalled = false;
}

// ---- names for scenes, messages and the runner
// --------------------------------------------------------------

void AdsManager::reflect(ClassBuilder<AdsManager>& c) {
    c.field("RewardedcallbackObj", &AdsManager::RewardedcallbackObj)
        .field("screenOrientation", &AdsManager::screenOrientation)
        .field("otherAdCalled", &AdsManager::otherAdCalled)
        .field("currentBanner", &AdsManager::currentBanner);
    // Every call by name goes to the live facade.
    auto withPlacement = [&c](std::string name, void (AdsManager::*fn)(const std::string&)) {
        // The method pointer is captured by value because the registered function outlives this
        // helper. The live facade is looked up at each call, not at registration.
        c.opFn(std::move(name), ArgKind::String,
               [fn](AdsManager& f, const Arg& a) { (f.live().*fn)(placementOf(a)); });
    };
    auto plain = [&c](std::string name, void (AdsManager::*fn)()) {
        c.opFn(std::move(name), ArgKind::None, [fn](AdsManager& f, const Arg&) { (f.live().*fn)(); });
    };
    withPlacement("LOAD_INTERSTITIAL", &AdsManager::LOAD_INTERSTITIAL);
    withPlacement("SHOW_INTERTITIAL", &AdsManager::SHOW_INTERTITIAL);
    plain("LOAD_REWARDED", &AdsManager::LOAD_REWARDED);
    withPlacement("SHOW_REWARDED", &AdsManager::SHOW_REWARDED);
    withPlacement("internalRewardedComplete", &AdsManager::internalRewardedComplete);
    withPlacement("LOAD_APPOPEN", &AdsManager::LOAD_APPOPEN);
    withPlacement("SHOW_APPOPEN", &AdsManager::SHOW_APPOPEN);
    withPlacement("SHOW_BANNER", &AdsManager::SHOW_BANNER);
    plain("HIDE_BANNER", &AdsManager::HIDE_BANNER);
    plain("HIDE_ALL_ADS", &AdsManager::HIDE_ALL_ADS);
    plain("InitialiseAds", &AdsManager::InitialiseAds);
    // A second name for SHOW_INTERTITIAL, which is also what the record will show.
    withPlacement("CallInterstitialAd", &AdsManager::SHOW_INTERTITIAL);
    plain("CallIntAd", &AdsManager::CallIntAd);
    plain("CallBigBannerAd", &AdsManager::CallBigBannerAd);
    // "CallBannerAd" without a placement shows the main menu's; a message may still give one.
    c.opFn("CallBannerAd", ArgKind::None, [](AdsManager& f, const Arg& a) {
        if (std::holds_alternative<std::string>(a))
            f.live().SHOW_BANNER(placementOf(a));
        else
            f.live().CallBannerAd();
    });
    // "CallRewardedAd" without an argument asks on the facade's own behalf; a message may name an object
    // instead, for its listening script (a null object: nobody new, the last listener stays).
    c.opFn("CallRewardedAd", ArgKind::None, [](AdsManager& f, const Arg& a) {
        AdsManager& facade = f.live();
        auto* obj = std::get_if<GameObject*>(&a);
        // An argument of any type other than an object pointer also lands here, not only a missing
        // one.
        if (!obj) {
            facade.CallRewardedAd();
            return;
        }
        Component* script = nullptr;
        if (*obj)
            for (auto& comp : (*obj)->components())
                if (comp->isScript()) {
                    // Remembers the latest script but stops at the first that listens. With
                    // scripts A and B, of which only A listens, the result is A. If neither
                    // listens it is B, and CallRewardedAd then clears the stored listener. An
                    // object without scripts leaves null, which keeps it.
                    script = comp.get();
                    if (dynamic_cast<IRewardedVideoListener*>(script)) break;
                }
        facade.CallRewardedAd(script);
    });
}

}  // namespace hp
