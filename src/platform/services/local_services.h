#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/services/app_services.h"
#include "platform/services/build_settings.h"
#include "platform/services/local_ad_service.h"
#include "platform/services/local_analytics.h"
#include "platform/services/service_log.h"

namespace hp {

// Every outside service of the shipped build, made from the build settings and advanced together.
// The engine owns one; facades take the interfaces (AdService&, AnalyticsService&).
class LocalServices {
  public:
    LocalServices(const BuildSettings& settings, const std::filesystem::path& dataFolder, std::uint64_t seed,
                  ServiceLogSink log = {});
    LocalServices(const LocalServices&) = delete;
    LocalServices& operator=(const LocalServices&) = delete;

    // Called once per frame with unscaled seconds since start: app services first (so toasts and
    // page requests made by event handlers carry this frame's time), then analytics, then ads.
    void update(double unscaledNow);

    const PageSettings& pages() const { return pages_; }
    LocalAdService& ads() { return ads_; }
    const LocalAdService& ads() const { return ads_; }
    LocalAnalytics& analytics() { return analytics_; }
    const LocalAnalytics& analytics() const { return analytics_; }
    AppServices& app() { return app_; }
    const AppServices& app() const { return app_; }

  private:
    PageSettings pages_;
    AppServices app_;
    LocalAnalytics analytics_;
    LocalAdService ads_;
};

}  // namespace hp
