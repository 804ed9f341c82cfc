/*
 * Forwards scene-control requests to the live ads facade under fixed placement names. Each handler
 * looks the facade up at the moment of the call and does nothing when there is none, so no pointer
 * is kept that a scene load could make stale. The interstitial and rewarded handlers also ask the
 * ad service about availability, but only the rewarded one lets the answer decide.
 */
#include "services/lets_checks.h"

#include "platform/core/engine.h"
#include "platform/host/services_system.h"
#include "services/ads_manager.h"

namespace hp {

namespace {
constexpr const char* kDefault = "Default";
const char* yesNo(bool b) {
    return b ? "True" : "False";
}
}  // namespace

AdsManager* LetsChecks::facade() const {
    return AdsManager::Instance(engine());
}

void LetsChecks::ShowInterstitial() {
    AdsManager* ads = facade();
    if (!ads) return;
    // Availability is only logged: the line may read False and SHOW_INTERTITIAL is still called.
    engine().log().info(std::string("Interstitial available: ") +
                        yesNo(services(*this).ads().isInterstitialAvailable(kDefault)));
    ads->SHOW_INTERTITIAL(kDefault);
}

void LetsChecks::ShowRewardedAd() {
    AdsManager* ads = facade();
    if (!ads) return;
    const bool available = services(*this).ads().isRewardedVideoAvailable(kDefault);
    engine().log().info(std::string("Rewarded video available: ") + yesNo(available));
    // The answer read above serves both the log line and this choice, so the two cannot disagree.
    // With no video ready the facade is not called.
    if (available)
        ads->SHOW_REWARDED(kDefault);
    else
        engine().log().info("POPUP THE UI FOR VIDEO NOT AVAILABLE");
}

void LetsChecks::ShowBanner() {
    if (AdsManager* ads = facade()) ads->SHOW_BANNER(kDefault);
}

void LetsChecks::HideBanner() {
    if (AdsManager* ads = facade()) ads->HIDE_BANNER();
}

void LetsChecks::Call_AppopenDefault() {
    if (AdsManager* ads = facade()) ads->SHOW_APPOPEN(kDefault);
}

void LetsChecks::Call_AppopenLoading2() {
    if (AdsManager* ads = facade()) ads->SHOW_APPOPEN("LoadingScene2");
}

void LetsChecks::reflect(ClassBuilder<LetsChecks>& c) {
    c.op("ShowInterstitial", &LetsChecks::ShowInterstitial)
        .op("ShowRewardedAd", &LetsChecks::ShowRewardedAd)
        .op("ShowBanner", &LetsChecks::ShowBanner)
        .op("HideBanner", &LetsChecks::HideBanner)
        .op("Call_AppopenDefault", &LetsChecks::Call_AppopenDefault)
        .op("Call_AppopenLoading2", &LetsChecks::Call_AppopenLoading2);
}

}  // namespace hp
