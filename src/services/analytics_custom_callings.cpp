/*
 * Sends one fixed analytics event on request, with a log line on either side so that the log shows
 * the call was reached and returned.
 */
#include "services/analytics_custom_callings.h"

#include "platform/core/engine.h"
#include "platform/host/services_system.h"

namespace hp {

void AnalyticsCustomCallings::LevelStartCall() {
    engine().log().info("Level start call");
    services(*this).analytics().logEvent("Tavik");
    engine().log().info("Level start call logged");
}

void AnalyticsCustomCallings::reflect(ClassBuilder<AnalyticsCustomCallings>& c) {
    c.op("LevelStartCall", &AnalyticsCustomCallings::LevelStartCall);
}

}  // namespace hp
