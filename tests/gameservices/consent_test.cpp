// The privacy consent dialog: when it shows, what each answer stores, and the pause it holds.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "services/consent_script.h"
#include "services_fixture.h"

namespace hp::test {
namespace {

using nlohmann::json;

class Consent : public ::testing::Test {
  protected:
    // Loads the dialog's scene and runs one frame so that the script has started. A second call on
    // the same game stands for the next start, because the stored answers are kept between the
    // two.
    void start(bool dialogActiveInScene = false) {
        game.load(json::array({consentObject(dialogActiveInScene)}));
        game.fx().frames(1);
    }
    ConsentScript& consent() { return game.fx().component<ConsentScript>("Consent"); }
    bool dialogShown() { return game.fx().object("Consent/Dialog").activeSelf(); }
    float timeScale() { return game.engine().time().timeScale; }
    // The fallback of -1 tells a key that was never written from one holding 0, which is itself an
    // answer.
    int pref(const char* key) { return game.prefs().getInt(key, -1); }

    ServicesGame game;
};

TEST_F(Consent, EmptyStoreShowsTheDialogAndPausesUntilNo) {
    start();
    EXPECT_TRUE(dialogShown());
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_TRUE(ConsentScript::showConsent(game.prefs()));
    EXPECT_TRUE(ConsentScript::dialogShowing(game.engine()));

    consent().No();
    EXPECT_FALSE(dialogShown());
    // An answer must also release the pause; with the time scale left at 0, the game behind the
    // closed dialog would stand still.
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(pref("showConsent"), 1);
    EXPECT_EQ(pref("setConsent"), 0);
    EXPECT_FALSE(ConsentScript::getuserconsent(game.prefs()));

    start();  // the next start
    EXPECT_FALSE(dialogShown());
    EXPECT_EQ(timeScale(), 1.0f);
}

TEST_F(Consent, YesStoresConsent) {
    start();
    consent().Yes();
    EXPECT_FALSE(dialogShown());
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(pref("showConsent"), 1);
    EXPECT_EQ(pref("setConsent"), 1);
    EXPECT_TRUE(ConsentScript::getuserconsent(game.prefs()));
    EXPECT_FALSE(ConsentScript::showConsent(game.prefs()));
}

// The two keys have separate jobs: showConsent records that the question is settled, and
// setConsent holds the answer. Decline writes 0 to setConsent and leaves the other as it finds it,
// here 1.
TEST_F(Consent, DeclineAfterAnEarlierYesWithdrawsConsentOnly) {
    game.prefs().setInt("showConsent", 1);
    game.prefs().setInt("setConsent", 1);
    start();
    consent().ShowConsentDialog();
    EXPECT_TRUE(dialogShown());
    consent().Decline();
    EXPECT_FALSE(dialogShown());
    EXPECT_EQ(pref("setConsent"), 0);
    EXPECT_EQ(pref("showConsent"), 1);
}

// The same Decline on an empty store leaves showConsent unwritten, so the question still counts as
// open and the next start shows the dialog and pauses again. No differs from it by writing 1.
TEST_F(Consent, DeclineOnFirstStartAsksAgainNextStart) {
    start();
    consent().Decline();
    EXPECT_FALSE(dialogShown());
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(pref("setConsent"), 0);
    EXPECT_EQ(pref("showConsent"), -1);  // never written

    start();
    EXPECT_TRUE(dialogShown());
    EXPECT_EQ(timeScale(), 0.0f);
}

// Opening the policy writes showConsent at once, while the dialog and its pause stay. Leaving
// without an answer therefore means that the next start does not ask again, and consent reads as
// false.
TEST_F(Consent, OpeningThePolicySettlesTheDialogButKeepsItOpen) {
    start();
    consent().openPrivacyPolicy();
    EXPECT_TRUE(dialogShown());
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_EQ(pref("showConsent"), 1);
    const auto& requests = game.services().app().webPages().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].url, game.services().settings().pages.privacyPolicy);

    // Calls only the script's own quit handler; the same game then loads the scene again as the
    // next start.
    consent().onAppQuit();  // quit without an answer
    start();
    EXPECT_FALSE(dialogShown());
    EXPECT_FALSE(ConsentScript::getuserconsent(game.prefs()));
}

TEST_F(Consent, AnAddressSetInTheSceneIsOpenedInstead) {
    json layer = consentObject();
    // The address is set on the first component of the object, before the scene is loaded from it.
    layer["components"][0]["PrivacyPolicy"] = "https://example.org/our-policy";
    game.load(json::array({layer}));
    game.fx().frames(1);
    consent().openPrivacyPolicy();
    EXPECT_EQ(game.services().app().webPages().requests().back().url, "https://example.org/our-policy");
}

TEST_F(Consent, AnsweredStartForcesTheTimeScaleBackToOne) {
    game.prefs().setInt("showConsent", 1);
    // Stands for a pause left over from earlier. With the question already answered, the script
    // sets the scale to 1 and does not keep the value it finds.
    game.engine().time().timeScale = 0;
    start();
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(dialogShown());
}

TEST_F(Consent, ComingFromAnotherSceneLeavesTheDialogAsTheSceneHasIt) {
    struct Case {
        int coming;
        bool dialogInScene;
        bool answered;
        bool dialogAfter;
        int comingAfter;
    };
    // A value of 1 leaves the dialog as the scene has it and is used up, going back to 0. A value
    // of 2 leaves the dialog alone too but stays 2. With 0 the store decides, so an answered
    // question closes a dialog that the scene had open. In the second case nothing was answered,
    // so time stands at 0 although the dialog is hidden.
    for (const Case& c : {Case{1, true, true, true, 0}, Case{1, false, false, false, 0},
                          Case{2, true, true, true, 2}, Case{0, true, true, false, 0}}) {
        ServicesGame fresh;
        fresh.prefs().setInt("Coming_From_OtherScene", c.coming);
        if (c.answered) fresh.prefs().setInt("showConsent", 1);
        fresh.load(json::array({consentObject(c.dialogInScene)}));
        fresh.fx().frames(1);
        EXPECT_EQ(fresh.fx().object("Consent/Dialog").activeSelf(), c.dialogAfter) << "coming " << c.coming;
        EXPECT_EQ(fresh.prefs().getInt("Coming_From_OtherScene", -1), c.comingAfter) << "coming " << c.coming;
        // The pause follows the store either way.
        EXPECT_EQ(fresh.engine().time().timeScale, c.answered ? 1.0f : 0.0f) << "coming " << c.coming;
    }
}

TEST_F(Consent, QuitResetsComingFromAnotherScene) {
    game.prefs().setInt("showConsent", 1);
    start();
    // Set after start(), because starting would itself turn a 1 into 0. The 0 read at the end must
    // therefore come from quitting.
    game.prefs().setInt("Coming_From_OtherScene", 1);
    game.engine().quit();
    EXPECT_EQ(pref("Coming_From_OtherScene"), 0);
}

}  // namespace
}  // namespace hp::test
