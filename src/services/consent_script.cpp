/*
 * Ties the dialog, the game's time scale and the ads facade to an answer kept in the prefs store.
 * onStart stops time while showConsent is 0; the answer handlers hide the dialog, store the
 * choice, let time run and then pass the choice on through tellAds. The static readers work on the
 * store alone, so other code can ask without holding a ConsentScript.
 */
#include "services/consent_script.h"

#include "platform/core/engine.h"
#include "platform/host/services_system.h"
#include "services/ads_manager.h"

namespace hp {

using namespace consent_keys;

bool ConsentScript::showConsent(PrefsStore& prefs) {
    return prefs.getInt(kShowConsent, 0) == 0;
}

bool ConsentScript::getuserconsent(PrefsStore& prefs) {
    return prefs.getInt(kSetConsent, 0) != 0;
}

bool ConsentScript::dialogShowing(const Engine& engine) {
    for (ConsentScript* consent : engine.findComponents<ConsentScript>(true)) {
        // A disabled script, or one on an inactive object, does not count, whatever state its
        // dialog is in.
        if (!consent->isActiveAndEnabled()) continue;
        if (GameObject* d = consent->dialog.get(); d && d->activeInHierarchy()) return true;
    }
    return false;
}

PrefsStore& ConsentScript::prefs() const {
    return services(*this).prefs();
}

void ConsentScript::onStart() {
    const bool due = showConsent(prefs());
    engine().time().timeScale = due ? 0.0f : 1.0f;
    const int comingFromOtherScene = prefs().getInt(kComingFromOtherScene, 0);
    // With the flag set, the dialog keeps the state it already has. A flag of 1 is cleared below,
    // so it holds for one start.
    if (comingFromOtherScene == 0) {
        if (GameObject* d = dialog.get()) d->setActive(due);
    }
    clearComingFromOtherScene();
}

void ConsentScript::onAppQuit() {
    clearComingFromOtherScene();
}

void ConsentScript::clearComingFromOtherScene() {
    if (prefs().getInt(kComingFromOtherScene, 0) == 1) prefs().setInt(kComingFromOtherScene, 0);
}

void ConsentScript::hideDialog() {
    if (GameObject* d = dialog.get()) d->setActive(false);
}

void ConsentScript::ShowConsentDialog() {
    if (GameObject* d = dialog.get()) d->setActive(true);
}

void ConsentScript::Yes() {
    hideDialog();
    prefs().setInt(kShowConsent, 1);
    prefs().setInt(kSetConsent, 1);
    engine().time().timeScale = 1;
    tellAds();
}

void ConsentScript::No() {
    hideDialog();
    prefs().setInt(kShowConsent, 1);
    prefs().setInt(kSetConsent, 0);
    engine().time().timeScale = 1;
    tellAds();
}

// Unlike No, this leaves showConsent as it is: if it is still 0, the dialog is due again at the
// next onStart.
void ConsentScript::Decline() {
    hideDialog();
    prefs().setInt(kSetConsent, 0);
    engine().time().timeScale = 1;
    tellAds();
}

// Reads the answer back from the store, so callers must write setConsent first.
void ConsentScript::tellAds() {
    if (AdsManager* facade = AdsManager::Instance(engine())) facade->ConsentChanged(getuserconsent(prefs()));
}

// Settles showConsent without writing setConsent; if no answer was ever stored, getuserconsent
// goes on returning false.
void ConsentScript::openPrivacyPolicy() {
    prefs().setInt(kShowConsent, 1);
    const std::string& address =
        PrivacyPolicy.empty() ? services(*this).settings().pages.privacyPolicy : PrivacyPolicy;
    services(*this).app().webPages().openUrl(address);
}

void ConsentScript::reflect(ClassBuilder<ConsentScript>& c) {
    c.field("PrivacyPolicy", &ConsentScript::PrivacyPolicy)
        .field("dialog", &ConsentScript::dialog)
        .op("ShowConsentDialog", &ConsentScript::ShowConsentDialog)
        .op("Yes", &ConsentScript::Yes)
        .op("No", &ConsentScript::No)
        .op("Decline", &ConsentScript::Decline)
        .op("openPrivacyPolicy", &ConsentScript::openPrivacyPolicy);
}

}  // namespace hp
