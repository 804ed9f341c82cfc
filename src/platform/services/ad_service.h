#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace hp {

enum class AdKind { Interstitial, RewardedVideo, AppOpen, Banner };
enum class ScreenOrientation { Portrait, Landscape };
enum class BannerPosition { Top, Bottom };

// What the ad-mediation service reports. Every event but InitialisationSucceeded carries the
// placement of the ad it is about.
enum class AdEvent {
    InitialisationSucceeded,
    InterstitialLoadFailed,
    InterstitialClosed,
    AppOpenLoadFailed,
    AppOpenClosed,
    RewardedLoadFailed,
    RewardedClosed,
    RewardedCompleted,
};

std::string_view adKindName(AdKind kind);
std::string_view adEventName(AdEvent event);
std::string_view screenOrientationName(ScreenOrientation orientation);
std::string_view bannerPositionName(BannerPosition position);

using AdEventHandler = std::function<void(const std::string& placement)>;
using AdListenerId = int;  // from addListener; 0 is never handed out
using BannerId = int;      // from createBanner; 0 is never handed out

// The ad-mediation service as the game's ads facade sees it. Main thread only; events are delivered
// inside update(), never from inside the call that caused them.
class AdService {
  public:
    virtual ~AdService() = default;

    virtual void initialise(bool userConsent) = 0;
    // The player changed their consent answer after initialise: every request from now on goes out
    // with the new answer.
    virtual void setUserConsent(bool userConsent) = 0;

    virtual bool isInterstitialAvailable(std::string_view placement) = 0;
    virtual void loadInterstitial(std::string_view placement) = 0;
    virtual void showInterstitial(std::string_view placement) = 0;

    virtual bool isRewardedVideoAvailable(std::string_view placement) = 0;
    virtual void loadRewardedVideo(std::string_view placement) = 0;
    virtual void showRewardedVideo(std::string_view placement) = 0;

    virtual bool isAppOpenAvailable(std::string_view placement) = 0;
    virtual void loadAppOpen(std::string_view placement, ScreenOrientation orientation) = 0;
    virtual void showAppOpen(std::string_view placement, ScreenOrientation orientation) = 0;

    // A banner view is created hidden; show puts it on screen at a placement, hide takes it off.
    virtual BannerId createBanner(BannerPosition position) = 0;
    virtual void showBanner(BannerId banner, std::string_view placement) = 0;
    virtual void hideBanner(BannerId banner) = 0;
    virtual void destroyBanner(BannerId banner) = 0;

    // Hides every banner and closes a full-screen ad that is showing.
    virtual void hideAllAds() = 0;

    virtual AdListenerId addListener(AdEvent event, AdEventHandler handler) = 0;
    virtual void removeListener(AdListenerId listener) = 0;

    // Called once per frame with unscaled seconds since start.
    virtual void update(double unscaledNow) = 0;
};

}  // namespace hp
