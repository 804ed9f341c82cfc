// The shipped menu scene: its wiring, and a first launch played by clicking its buttons.
#include <gtest/gtest.h>

#include "frontend/play_ui_anim.h"
#include "menu_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/ui_system.h"
#include "services/ads_manager.h"
#include "services/analytics_front.h"
#include "services/consent_script.h"

namespace hp::test {
namespace {

const std::string kMenu = "MenuUI/Mainmenu";

// Unlike MenuTest, this loads the real scene in SetUp and leaves the consent answer unset. The
// consent dialog therefore comes up and holds time at zero, and a test must answer it before the
// opening can run.
class ShippedMenu : public ::testing::Test {
  protected:
    void SetUp() override {
        resetLaunchFlags();
        fx.loadScene("Menu");
    }
    void TearDown() override { resetLaunchFlags(); }
    MainMenuController& menu() { return fx.component<MainMenuController>(kMenu); }
    // A failed assertion here leaves only this helper, not the calling test, which goes on with
    // its next step. The click takes effect at once, so callers wait only for animations, the
    // opening or scene loads.
    void click(const std::string& path) {
        ASSERT_TRUE(fx.game().clickButton(fx.object(path))) << path << " is not clickable";
    }
    bool textShown(const std::string& text) {
        auto texts = fx.game().ui()->visibleTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    GameFixture fx;
};

TEST_F(ShippedMenu, IsTheMenuSceneAtBuildIndexZero) {
    EXPECT_EQ(fx.engine().activeSceneIndex(), 0);
    EXPECT_EQ(fx.engine().activeSceneName(), "Menu");
}

TEST_F(ShippedMenu, ControllerIsWiredToEveryPanelAndTenLevelButtons) {
    MainMenuController& m = menu();
    ASSERT_EQ(m.allLevels.size(), 10u);
    for (size_t i = 0; i < m.allLevels.size(); ++i) {
        UiButton* b = m.allLevels[i].get();
        // Checked before the pointer is used, since the next lines read the button's object and
        // its click calls.
        ASSERT_NE(b, nullptr) << i;
        GameObject* stars = b->gameObject().findChild("FilledStars");
        ASSERT_NE(stars, nullptr) << i;
        ASSERT_GE(stars->childCount(), 3) << i;
        for (int s = 0; s < 3; ++s) EXPECT_FALSE(stars->child(s)->activeSelf());
        // Its click starts its own level.
        ASSERT_EQ(b->onClick.size(), 1u);
        EXPECT_EQ(b->onClick.calls[0].op, "LoadLevel");
        // The index counts from 0 and levels from 1, so allLevels[0] must pass 1 and allLevels[9]
        // must pass 10. std::get throws if the argument is stored as another type than int.
        EXPECT_EQ(std::get<int>(b->onClick.calls[0].arg), static_cast<int>(i) + 1);
    }
    for (auto* ref : {&m.MMPanel, &m.LSPanel, &m.FadePanel, &m.rateUsPanel, &m.rewardPanel,
                      &m.rewardFailPanel, &m.loading, &m.SettingsPanel, &m.crossPromoImage, &m.appExitPopUp})
        EXPECT_TRUE(*ref);
    EXPECT_TRUE(m.lowQ);
    EXPECT_TRUE(m.highQ);
    // Needed because the loop below would pass on an empty list without checking anything. LSItems
    // has no such check, so an empty list there is accepted.
    EXPECT_FALSE(m.MMItems.empty());
    for (auto& item : m.MMItems) EXPECT_NE(item->getComponent<PlayUIAnim>(), nullptr) << item->name();
    for (auto& item : m.LSItems) EXPECT_NE(item->getComponent<PlayUIAnim>(), nullptr) << item->name();
    EXPECT_GE(m.levelSelected, 1);
    EXPECT_LE(m.levelSelected, 10);
    // No frame has run yet, so this is the state stored in the scene.
    EXPECT_FALSE(fx.object(kMenu).activeSelf());  // the opening switches it on
}

TEST_F(ShippedMenu, ServicesAndMusicAreInPlace) {
    fx.frames(1);
    AudioSource& music = fx.component<AudioSource>("Main Camera");
    EXPECT_EQ(music.clip, "Audio/MenuMusic");
    EXPECT_TRUE(music.loop);
    EXPECT_TRUE(music.ignoreTimeScale);
    EXPECT_NE(AdsManager::Instance(fx.engine()), nullptr);
    EXPECT_NE(AnalyticsFront::Instance(fx.engine()), nullptr);
    // Both objects have to survive the change from menu to level, where the ads facade is looked
    // up again.
    EXPECT_TRUE(fx.object("AdsManager").keptAcrossSceneLoads());
    EXPECT_TRUE(fx.object("AnalyticsFront").keptAcrossSceneLoads());
    EXPECT_TRUE(ConsentScript::dialogShowing(fx.engine()));  // an empty store: consent is due
    // The dialog stops game time, which is why the opening does not advance behind it.
    EXPECT_EQ(fx.engine().time().timeScale, 0.0f);
}

TEST_F(ShippedMenu, FirstLaunchByItsButtons) {
    fx.frames(10);
    EXPECT_TRUE(textShown("Before you play"));
    click("MenuUI/ConsentLayer/ConsentDialog/Card/Yes");
    EXPECT_EQ(fx.engine().time().timeScale, 1.0f);
    // Time stood still until the click above, so the full nine-second opening counts from there
    // and 9.6 seconds is enough to pass it.
    fx.seconds(9.6f);
    EXPECT_TRUE(textShown("PLAY"));
    EXPECT_FALSE(textShown("DISCLAIMER"));
    // Only the first level is open, with no stars; high quality is the current choice.
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(menu().allLevels[static_cast<size_t>(n - 1)]->interactable, n == 1) << n;
    // The button of the quality in use is the one that cannot be clicked, so LowQ is the one open
    // to a click below.
    EXPECT_FALSE(menu().highQ->interactable);
    EXPECT_TRUE(menu().lowQ->interactable);
    EXPECT_TRUE(fx.component<AudioSource>("Main Camera").isPlaying());

    click(kMenu + "/MMPanel/SettingsButton");
    fx.seconds(0.5f);
    click(kMenu + "/SettingsPanel/Card/Quality/LowQ");
    // The default of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(fx.game().services().prefs().getInt("Graphics", -1), 0);
    click(kMenu + "/SettingsPanel/Card/Close");
    fx.seconds(0.5f);

    click(kMenu + "/MMPanel/PlayButton");
    fx.seconds(5.5f);
    EXPECT_TRUE(textShown("SELECT A LEVEL"));
    EXPECT_FALSE(textShown("PLAY"));
    // Calls clickButton directly because a refusal is the expected result here; the click helper
    // would report it as a failure.
    EXPECT_FALSE(fx.game().clickButton(fx.object(kMenu + "/LSPanel/Grid/Level2Button")));  // still locked
    click(kMenu + "/LSPanel/Grid/Level1Button");
    // The chosen level is stored at the click itself, before any time passes and before the level
    // scene loads.
    EXPECT_EQ(fx.game().services().prefs().getInt("currentLvl", -1), 1);
    fx.seconds(11.1f);
    EXPECT_EQ(fx.engine().activeSceneName(), "Level1");
    EXPECT_NE(AdsManager::Instance(fx.engine()), nullptr);  // the facade came along
}

TEST_F(ShippedMenu, ExitAsksFirst) {
    fx.frames(2);
    // Refusing consent also closes the dialog and lets time run, so the wait is the same as after
    // Yes.
    click("MenuUI/ConsentLayer/ConsentDialog/Card/No");
    fx.seconds(9.6f);
    click(kMenu + "/MMPanel/ExitButton");
    EXPECT_TRUE(textShown("Leave Hall Pass?"));
    click(kMenu + "/AppExitPopUp/Card/No");
    EXPECT_FALSE(textShown("Leave Hall Pass?"));
    // Checked between the two answers, so the request seen at the end can come only from the Yes
    // click.
    EXPECT_FALSE(fx.game().services().app().control().quitRequested());
    click(kMenu + "/MMPanel/ExitButton");
    click(kMenu + "/AppExitPopUp/Card/Yes");
    EXPECT_TRUE(fx.game().services().app().control().quitRequested());
}

// SetUp has already loaded the scene with an empty store, so the answer is stored first and the
// scene loaded again to open without the dialog. No time has run in between, so mIsFirstTime is
// still true and the full opening plays, hence the 9.6 seconds.
TEST_F(ShippedMenu, VideoOfferOpensWithTheTextOfItsLevel) {
    fx.game().services().prefs().setInt("showConsent", 1);
    fx.loadScene("Menu");
    fx.seconds(9.6f);
    click(kMenu + "/MMPanel/PlayButton");
    fx.seconds(5.5f);
    click(kMenu + "/LSPanel/BonusButton");
    fx.seconds(0.5f);
    // The expected text is worked out from the controller's current levelSelected, so the test
    // still holds if the scene is given another level.
    EXPECT_TRUE(textShown(MainMenuController::offerText(menu().levelSelected)));
}

}  // namespace
}  // namespace hp::test
