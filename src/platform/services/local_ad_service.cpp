/*
 * Simulates ads with a clock, a seeded generator and a queue of events. load() puts a pending
 * entry in the slot of its kind, finishLoads() turns that into a waiting ad or a failure event
 * once its time comes, show() takes the waiting ad and fills showing_, and close() ends it.
 * update() drives this in a fixed order: set the clock, finish loads, advance the showing ad,
 * deliver the queue. Between updates the clock stands still, so calls made in one frame share its
 * time.
 */
#include "platform/services/local_ad_service.h"

namespace hp {
namespace {

std::size_t slotIndex(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial:
            return 0;
        case AdKind::RewardedVideo:
            return 1;
        case AdKind::AppOpen:
            return 2;
        case AdKind::Banner:
            break;
    }
    // A banner has no slot of its own and would land on 0, the interstitial's, so callers must
    // keep it out. findSlot() does so by returning null for it.
    return 0;
}

// Also the order in which loads that fail in the same update queue their events.
constexpr AdKind kFullScreenKinds[] = {AdKind::Interstitial, AdKind::RewardedVideo, AdKind::AppOpen};

AdEvent loadFailedEvent(AdKind kind) {
    if (kind == AdKind::RewardedVideo) return AdEvent::RewardedLoadFailed;
    if (kind == AdKind::AppOpen) return AdEvent::AppOpenLoadFailed;
    return AdEvent::InterstitialLoadFailed;
}

AdEvent closedEvent(AdKind kind) {
    if (kind == AdKind::RewardedVideo) return AdEvent::RewardedClosed;
    if (kind == AdKind::AppOpen) return AdEvent::AppOpenClosed;
    return AdEvent::InterstitialClosed;
}

std::string withOrientation(std::string outcome, ScreenOrientation orientation) {
    return outcome + " (" + std::string(screenOrientationName(orientation)) + ")";
}

}  // namespace

LocalAdService::LocalAdService(AdSettings settings, std::uint64_t seed, ServiceLogSink log)
    : settings_(std::move(settings)), generator_(seed), log_(std::move(log)) {}

void LocalAdService::initialise(bool userConsent) {
    // A repeated call is only noted: its consent answer is ignored and no second event is queued.
    // Later changes go through setUserConsent().
    if (initialised_) {
        note("initialise", "", "already initialised");
        return;
    }
    initialised_ = true;
    userConsent_ = userConsent;
    note("initialise", "", userConsent ? "consent given" : "consent refused");
    queue_.push_back({AdEvent::InitialisationSucceeded, {}});
}

void LocalAdService::setUserConsent(bool userConsent) {
    // Set before note(), which copies the answer into the record, so this call is listed with the
    // new consent.
    userConsent_ = userConsent;
    note("setUserConsent", "", userConsent ? "consent given" : "consent refused");
}

bool LocalAdService::isInterstitialAvailable(std::string_view placement) {
    return available(AdKind::Interstitial, "isInterstitialAvailable", placement);
}
void LocalAdService::loadInterstitial(std::string_view placement) {
    load(AdKind::Interstitial, "loadInterstitial", placement);
}
void LocalAdService::showInterstitial(std::string_view placement) {
    show(AdKind::Interstitial, "showInterstitial", placement);
}

bool LocalAdService::isRewardedVideoAvailable(std::string_view placement) {
    return available(AdKind::RewardedVideo, "isRewardedVideoAvailable", placement);
}
void LocalAdService::loadRewardedVideo(std::string_view placement) {
    load(AdKind::RewardedVideo, "loadRewardedVideo", placement);
}
void LocalAdService::showRewardedVideo(std::string_view placement) {
    show(AdKind::RewardedVideo, "showRewardedVideo", placement);
}

bool LocalAdService::isAppOpenAvailable(std::string_view placement) {
    return available(AdKind::AppOpen, "isAppOpenAvailable", placement);
}
void LocalAdService::loadAppOpen(std::string_view placement, ScreenOrientation orientation) {
    load(AdKind::AppOpen, "loadAppOpen", placement);
    // Every path through load() ends in exactly one note(), so back() is this call's own record. A
    // path that noted nothing would put the orientation on an older call. showAppOpen() relies on
    // the same rule in show().
    calls_.back().outcome = withOrientation(calls_.back().outcome, orientation);
}
void LocalAdService::showAppOpen(std::string_view placement, ScreenOrientation orientation) {
    show(AdKind::AppOpen, "showAppOpen", placement);
    calls_.back().outcome = withOrientation(calls_.back().outcome, orientation);
}

BannerId LocalAdService::createBanner(BannerPosition position) {
    // Ids count up from 1 and are not given out again, so the id of a destroyed banner cannot
    // reach a newer one.
    const BannerId id = nextBanner_++;
    banners_[id] = BannerView{id, position, {}, false};
    note("createBanner", "",
         "banner " + std::to_string(id) + " at " + std::string(bannerPositionName(position)));
    return id;
}

void LocalAdService::showBanner(BannerId banner, std::string_view placement) {
    const auto found = banners_.find(banner);
    if (found == banners_.end()) {
        note("showBanner", placement, "no banner " + std::to_string(banner));
        say("showBanner: there is no banner " + std::to_string(banner));
        return;
    }
    found->second.placement = std::string(placement);
    found->second.visible = true;
    note("showBanner", placement, "banner " + std::to_string(banner) + " shown");
}

void LocalAdService::hideBanner(BannerId banner) {
    const auto found = banners_.find(banner);
    if (found == banners_.end()) {
        note("hideBanner", "", "no banner " + std::to_string(banner));
        say("hideBanner: there is no banner " + std::to_string(banner));
        return;
    }
    found->second.visible = false;
    note("hideBanner", found->second.placement, "banner " + std::to_string(banner) + " hidden");
}

void LocalAdService::destroyBanner(BannerId banner) {
    const bool existed = banners_.erase(banner) > 0;
    note("destroyBanner", "", (existed ? "banner " : "no banner ") + std::to_string(banner));
}

void LocalAdService::hideAllAds() {
    int hidden = 0;
    for (auto& [id, banner] : banners_) {
        if (banner.visible) ++hidden;
        banner.visible = false;
    }
    std::string outcome = std::to_string(hidden) + (hidden == 1 ? " banner" : " banners") + " hidden";
    if (showing_) {
        // The kind has to be read before close(), which empties showing_.
        outcome += ", " + std::string(adKindName(showing_->kind)) + " closed";
        close(true);
    }
    note("hideAllAds", "", outcome);
}

AdListenerId LocalAdService::addListener(AdEvent event, AdEventHandler handler) {
    return listeners_.add(event, std::move(handler));
}

void LocalAdService::removeListener(AdListenerId listener) {
    listeners_.remove(listener);
}

void LocalAdService::closeShowingAd() {
    if (!showing_) {
        note("closeShowingAd", "", "nothing showing");
        return;
    }
    const std::string placement = showing_->placement;
    note("closeShowingAd", placement, std::string(adKindName(showing_->kind)) + " closed");
    close(true);
}

void LocalAdService::update(double unscaledNow) {
    clock_.now = unscaledNow;
    finishLoads();
    advanceShowingAd();
    // Events raised by the handlers below wait for the next update.
    std::vector<QueuedEvent> due;
    // The swap leaves queue_ empty before any handler runs. A handler that closes an ad pushes to
    // queue_, and so cannot grow the vector being walked below.
    due.swap(queue_);
    for (const QueuedEvent& queued : due) listeners_.deliver(queued.event, queued.placement);
}

std::vector<BannerView> LocalAdService::visibleBanners() const {
    std::vector<BannerView> visible;
    for (const auto& [id, banner] : banners_) {
        if (banner.visible) visible.push_back(banner);
    }
    return visible;
}

bool LocalAdService::hasLoadedAd(AdKind kind) const {
    const Slot* found = findSlot(kind);
    return found != nullptr && found->loadedFor.has_value();
}

bool LocalAdService::isLoading(AdKind kind) const {
    const Slot* found = findSlot(kind);
    return found != nullptr && found->loading.has_value();
}

LocalAdService::Slot& LocalAdService::slot(AdKind kind) {
    return slots_[slotIndex(kind)];
}

const LocalAdService::Slot* LocalAdService::findSlot(AdKind kind) const {
    return kind == AdKind::Banner ? nullptr : &slots_[slotIndex(kind)];
}

bool LocalAdService::available(AdKind kind, std::string_view call, std::string_view placement) {
    const bool ready = slot(kind).loadedFor.has_value();
    note(std::string(call), placement, ready ? "available" : "not available");
    return ready;
}

void LocalAdService::load(AdKind kind, std::string call, std::string_view placement) {
    Slot& target = slot(kind);
    if (target.loadedFor) {
        note(std::move(call), placement, "already loaded");
        return;
    }
    if (target.loading) {
        note(std::move(call), placement, "already loading");
        return;
    }
    // The draw is below 1, so a fillRate of 1 always fills and 0 never does; at 0.3 a draw of 0.25
    // fills and one of 0.3 does not. Loads turned away above draw nothing, so they do not shift
    // the sequence.
    const bool fills = nextUniform() < settings_.fillRate;
    // With the clock at 10.0 and a delay of 1.0 the load is due at 11.0, and it ends in the first
    // update that reaches that time.
    target.loading = PendingLoad{std::string(placement), clock_.now + settings_.loadDelaySeconds, fills};
    note(std::move(call), placement, "loading");
}

void LocalAdService::show(AdKind kind, std::string call, std::string_view placement) {
    Slot& source = slot(kind);
    // Checked before the slot is touched, so a loaded ad stays ready when its show is refused.
    if (showing_) {
        note(std::move(call), placement, "refused: another ad is showing");
        return;
    }
    if (!source.loadedFor) {
        note(std::move(call), placement, "nothing loaded");
        return;
    }
    // The ad is used up as soon as it is shown, so the next one of its kind can be loaded while
    // this one is still on screen.
    source.loadedFor.reset();
    const double length =
        kind == AdKind::RewardedVideo ? settings_.rewardedVideoSeconds : settings_.displaySeconds;
    // The placement is the one being shown, which may differ from the one the ad was loaded for. A
    // 15 second video shown at 20.0 closes at 35.0.
    showing_ = ShowingAd{kind, std::string(placement), clock_.now, clock_.now + length};
    rewardCompleted_ = false;
    note(std::move(call), placement, "shown");
}

void LocalAdService::close(bool early) {
    if (!showing_) return;
    // An early close differs only in this log line; the closed event is queued either way.
    // Listeners tell an unfinished video by the absence of RewardedCompleted.
    if (early && showing_->kind == AdKind::RewardedVideo && !rewardCompleted_) {
        say("rewarded video at \"" + showing_->placement + "\" closed before it completed");
    }
    // Queued before the reset because it reads the kind and placement from showing_.
    queue_.push_back({closedEvent(showing_->kind), showing_->placement});
    showing_.reset();
}

void LocalAdService::finishLoads() {
    for (const AdKind kind : kFullScreenKinds) {
        Slot& target = slot(kind);
        if (!target.loading || !clock_.reached(target.loading->readyAt)) continue;
        PendingLoad done = std::move(*target.loading);
        // Cleared for both outcomes, so after a failure the slot is empty and a new load is
        // accepted.
        target.loading.reset();
        if (done.fills) {
            // A filled load queues no event; callers learn of it by asking for availability.
            target.loadedFor = std::move(done.placement);
        } else {
            queue_.push_back({loadFailedEvent(kind), std::move(done.placement)});
        }
    }
}

void LocalAdService::advanceShowingAd() {
    if (!showing_) return;
    // Completion is queued ahead of the close below, so both reach listeners in the same update
    // with RewardedCompleted first.
    if (showing_->kind == AdKind::RewardedVideo && !rewardCompleted_ && clock_.reached(showing_->closesAt)) {
        rewardCompleted_ = true;
        queue_.push_back({AdEvent::RewardedCompleted, showing_->placement});
    }
    if (clock_.reached(showing_->closesAt)) close(false);
}

// The shift keeps the top 53 of 64 bits, as many as a double holds exactly. The largest result is
// therefore 1 - 2^-53, and rounding cannot produce 1.0.
double LocalAdService::nextUniform() {
    // 53 random bits in [0, 1): the same sequence on every platform for a given seed.
    return static_cast<double>(generator_() >> 11) * 0x1.0p-53;
}

// The time is that of the last update, or 0 before the first one.
void LocalAdService::note(std::string name, std::string_view placement, std::string outcome) {
    calls_.push_back({std::move(name), std::string(placement), std::move(outcome), clock_.now, userConsent_});
}

void LocalAdService::say(std::string line) const {
    if (log_) log_("ads: " + std::move(line));
}

}  // namespace hp
