/*
 * Ties each script class to a string name in the given registry; the names equal the class names,
 * and whatever refers to a script by name depends on the spelling here.
 */
#include "services/register_services.h"

#include "platform/core/reflect.h"
#include "services/ads_manager.h"
#include "services/analytics_custom_callings.h"
#include "services/analytics_front.h"
#include "services/consent_script.h"
#include "services/lets_checks.h"

namespace hp {

void registerServicesScripts(Registry& registry) {
    registry.add<AdsManager>("AdsManager");
    registry.add<LetsChecks>("LetsChecks");
    registry.add<ConsentScript>("ConsentScript");
    registry.add<AnalyticsCustomCallings>("AnalyticsCustomCallings");
    registry.add<AnalyticsFront>("AnalyticsFront");
}

}  // namespace hp
