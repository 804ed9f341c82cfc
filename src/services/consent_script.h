// The privacy consent dialog: shown (with the game paused) until the player has answered once, the
// answer kept in the store, and a link to the privacy policy.
#pragma once

#include <string>

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class Engine;
class PrefsStore;

namespace consent_keys {
inline constexpr const char* kShowConsent = "showConsent";  // 1 once answered (or the policy was opened)
inline constexpr const char* kSetConsent = "setConsent";    // 1 agreed, 0 refused
inline constexpr const char* kComingFromOtherScene = "Coming_From_OtherScene";
}  // namespace consent_keys

class ConsentScript : public Script {
  public:
    std::string PrivacyPolicy;  // the policy's address; empty takes the build's privacy-policy page
    Ref<GameObject> dialog;

    // True while the dialog is still due ("showConsent" is 0).
    static bool showConsent(PrefsStore& prefs);
    // True when the stored answer is consent ("setConsent" is not 0).
    static bool getuserconsent(PrefsStore& prefs);
    // True while a consent dialog of the running scenes is on screen.
    static bool dialogShowing(const Engine& engine);

    void ShowConsentDialog();
    void Yes();
    void No();
    void Decline();
    void openPrivacyPolicy();

    void onStart() override;
    void onAppQuit() override;
    static void reflect(ClassBuilder<ConsentScript>& c);

  private:
    void hideDialog();
    void clearComingFromOtherScene();
    // A stored answer takes effect at once: the ads facade passes it on to the mediation service.
    void tellAds();
    PrefsStore& prefs() const;
};

}  // namespace hp
