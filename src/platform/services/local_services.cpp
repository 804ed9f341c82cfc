/*
 * Builds the app, analytics and ad services from one set of build settings and a shared log sink,
 * then passes each frame's time to them.
 */
#include "platform/services/local_services.h"

namespace hp {

LocalServices::LocalServices(const BuildSettings& settings, const std::filesystem::path& dataFolder,
                             std::uint64_t seed, ServiceLogSink log)
    : pages_(settings.pages),
      app_(log),
      analytics_(dataFolder, settings.analytics, log),
      ads_(settings.ads, seed, log) {}

void LocalServices::update(double unscaledNow) {
    app_.update(unscaledNow);
    analytics_.update(unscaledNow);
    ads_.update(unscaledNow);
}

}  // namespace hp
