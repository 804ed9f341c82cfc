/*
 * Maps the ad enums to fixed text. The views refer to string literals, so they stay valid for the
 * whole run.
 */
#include "platform/services/ad_service.h"

namespace hp {

std::string_view adKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::RewardedVideo:
            return "rewarded video";
        case AdKind::AppOpen:
            return "app-open";
        case AdKind::Banner:
            return "banner";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer. Leaving
    // out a default case lets compilers warn when a new kind is not handled.
    return "ad";
}

std::string_view adEventName(AdEvent event) {
    switch (event) {
        case AdEvent::InitialisationSucceeded:
            return "InitialisationSucceeded";
        case AdEvent::InterstitialLoadFailed:
            return "InterstitialLoadFailed";
        case AdEvent::InterstitialClosed:
            return "InterstitialClosed";
        case AdEvent::AppOpenLoadFailed:
            return "AppOpenLoadFailed";
        case AdEvent::AppOpenClosed:
            return "AppOpenClosed";
        case AdEvent::RewardedLoadFailed:
            return "RewardedLoadFailed";
        case AdEvent::RewardedClosed:
            return "RewardedClosed";
        case AdEvent::RewardedCompleted:
            return "RewardedCompleted";
    }
    return "Unknown";
}

std::string_view screenOrientationName(ScreenOrientation orientation) {
    // Whatever is not Portrait reads as landscape, so a third orientation would need a case of its
    // own.
    return orientation == ScreenOrientation::Portrait ? "portrait" : "landscape";
}

std::string_view bannerPositionName(BannerPosition position) {
    return position == BannerPosition::Top ? "top" : "bottom";
}

}  // namespace hp
