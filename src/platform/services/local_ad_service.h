#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/services/ad_event_listeners.h"
#include "platform/services/ad_service.h"
#include "platform/services/build_settings.h"
#include "platform/services/service_log.h"

namespace hp {

// One call made to the ad service, for the runner's report.
struct AdServiceCall {
    std::string name;          // the operation, e.g. "showInterstitial"
    std::string placement;     // empty where the operation takes none
    std::string outcome;       // what the service did, e.g. "shown", "nothing loaded", "available"
    double at = 0.0;           // unscaled seconds since start
    bool userConsent = false;  // the consent answer in force when the call was made
};

// The full-screen test ad that is on screen.
struct ShowingAd {
    AdKind kind = AdKind::Interstitial;
    std::string placement;
    double shownAt = 0.0;
    double closesAt = 0.0;  // closes itself then, unless closed earlier
};

struct BannerView {
    BannerId id = 0;
    BannerPosition position = BannerPosition::Bottom;
    std::string placement;  // where it was last shown
    bool visible = false;
};

// A local, honest stand-in for the ad-mediation service. A load is decided when it is asked for
// (fill or no fill, from a generator seeded by the caller) and becomes ready, or fails, after the
// load delay; one ad per kind can wait loaded, and a loaded ad serves any placement. A shown
// interstitial or app-open ad is a full-screen test panel that stays until closeShowingAd() or the
// display time; a rewarded video completes after its length and then closes. One full-screen ad at a
// time. Banners show at once. Events queue up and are delivered on the main thread inside update().
class LocalAdService final : public AdService {
  public:
    LocalAdService(AdSettings settings, std::uint64_t seed, ServiceLogSink log = {});

    void initialise(bool userConsent) override;
    void setUserConsent(bool userConsent) override;

    bool isInterstitialAvailable(std::string_view placement) override;
    void loadInterstitial(std::string_view placement) override;
    void showInterstitial(std::string_view placement) override;

    bool isRewardedVideoAvailable(std::string_view placement) override;
    void loadRewardedVideo(std::string_view placement) override;
    void showRewardedVideo(std::string_view placement) override;

    bool isAppOpenAvailable(std::string_view placement) override;
    void loadAppOpen(std::string_view placement, ScreenOrientation orientation) override;
    void showAppOpen(std::string_view placement, ScreenOrientation orientation) override;

    BannerId createBanner(BannerPosition position) override;
    void showBanner(BannerId banner, std::string_view placement) override;
    void hideBanner(BannerId banner) override;
    void destroyBanner(BannerId banner) override;

    void hideAllAds() override;

    AdListenerId addListener(AdEvent event, AdEventHandler handler) override;
    void removeListener(AdListenerId listener) override;

    void update(double unscaledNow) override;

    // The player closes the full-screen panel (a rewarded video closed early does not complete).
    void closeShowingAd();

    // Read-only views for the UI and the report; these are not recorded as calls.
    const std::vector<AdServiceCall>& calls() const { return calls_; }
    const std::optional<ShowingAd>& showingAd() const { return showing_; }
    std::vector<BannerView> visibleBanners() const;
    bool initialised() const { return initialised_; }
    bool userConsent() const { return userConsent_; }
    bool hasLoadedAd(AdKind kind) const;
    bool isLoading(AdKind kind) const;
    int listenerCount(AdEvent event) const { return listeners_.countFor(event); }
    const AdSettings& settings() const { return settings_; }

  private:
    struct PendingLoad {
        std::string placement;
        double readyAt = 0.0;
        bool fills = false;
    };
    struct Slot {
        std::optional<PendingLoad> loading;
        std::optional<std::string> loadedFor;  // placement the waiting ad was loaded for
    };
    struct QueuedEvent {
        AdEvent event;
        std::string placement;
    };

    Slot& slot(AdKind kind);
    const Slot* findSlot(AdKind kind) const;
    bool available(AdKind kind, std::string_view call, std::string_view placement);
    void load(AdKind kind, std::string call, std::string_view placement);
    void show(AdKind kind, std::string call, std::string_view placement);
    void close(bool early);
    void finishLoads();
    void advanceShowingAd();
    double nextUniform();
    void note(std::string name, std::string_view placement, std::string outcome);
    void say(std::string line) const;

    AdSettings settings_;
    std::mt19937_64 generator_;
    ServiceLogSink log_;
    ServiceClock clock_;
    AdEventListeners listeners_;
    bool initialised_ = false;
    bool userConsent_ = false;
    std::array<Slot, 3> slots_;  // interstitial, rewarded video, app-open
    std::optional<ShowingAd> showing_;
    bool rewardCompleted_ = false;
    std::map<BannerId, BannerView> banners_;
    BannerId nextBanner_ = 1;
    std::vector<QueuedEvent> queue_;
    std::vector<AdServiceCall> calls_;
};

}  // namespace hp
