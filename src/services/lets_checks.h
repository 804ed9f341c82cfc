// Parameterless ad requests for scene controls; each goes to the live ads facade.
#pragma once

#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class AdsManager;

class LetsChecks : public Script {
  public:
    void ShowInterstitial();
    void ShowRewardedAd();
    void ShowBanner();
    void HideBanner();
    void Call_AppopenDefault();
    void Call_AppopenLoading2();

    static void reflect(ClassBuilder<LetsChecks>& c);

  private:
    AdsManager* facade() const;
};

}  // namespace hp
