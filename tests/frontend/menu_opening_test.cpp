// The menu scene's opening: the long disclaimer opening on the first entry of a launch, the short one
// afterwards, the level select at once after a level's next button, and the menu music.
#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "platform/audio/audio_source.h"

namespace hp::test {
namespace {

class MenuOpening : public MenuTest {
  protected:
    void open(MenuOptions opt = {}) {
        opt.opening = true;
        loadMenu(opt);
    }
    bool menuShown() { return fx.object(menuPath()).activeSelf(); }
    bool splashShown() { return fx.object("UI/Splash").activeSelf(); }
    bool disclaimerShown() { return fx.object("UI/Splash/Disclaimer").activeSelf(); }
    bool musicPlaying() { return fx.component<AudioSource>("Main Camera").isPlaying(); }
};

TEST_F(MenuOpening, FirstEntryShowsTheDisclaimerAndReachesTheMenuAfterNineSeconds) {
    open();
    fx.seconds(2.95f);
    EXPECT_TRUE(disclaimerShown());
    EXPECT_FALSE(menuShown());
    fx.seconds(0.1f);  // 3.05 s
    EXPECT_FALSE(disclaimerShown());
    fx.seconds(5.9f);  // 8.95 s
    EXPECT_FALSE(menuShown());
    EXPECT_TRUE(splashShown());
    EXPECT_FALSE(musicPlaying());
    EXPECT_TRUE(loading::mIsFirstTime);
    fx.seconds(0.1f);  // 9.05 s
    EXPECT_TRUE(menuShown());
    EXPECT_TRUE(shown("MMPanel"));
    EXPECT_FALSE(shown("LSPanel"));
    EXPECT_FALSE(splashShown());
    EXPECT_TRUE(musicPlaying());
    EXPECT_FALSE(loading::mIsFirstTime);
}

TEST_F(MenuOpening, LaterEntriesTakeTwoSecondsWithoutTheDisclaimer) {
    loading::mIsFirstTime = false;  // after a level's main-menu button
    open();
    fx.frames(1);
    EXPECT_FALSE(disclaimerShown());
    fx.seconds(1.9f);
    EXPECT_FALSE(menuShown());
    fx.seconds(0.15f);
    EXPECT_TRUE(menuShown());
    EXPECT_TRUE(shown("MMPanel"));
    EXPECT_TRUE(musicPlaying());
}

TEST_F(MenuOpening, EverySecondEntryOfALaunchIsShort) {
    open();
    fx.seconds(9.1f);
    ASSERT_TRUE(menuShown());
    open();  // the menu scene again
    fx.seconds(2.05f);
    EXPECT_TRUE(menuShown());
    EXPECT_FALSE(disclaimerShown());
}

TEST_F(MenuOpening, AfterTheNextButtonTheLevelSelectShowsAtOnce) {
    MainMenuController::selectionshow = true;
    loading::mIsFirstTime = false;
    open();
    fx.frames(1);  // the opening runs before the scene's first frame
    EXPECT_TRUE(menuShown());
    EXPECT_TRUE(shown("LSPanel"));
    EXPECT_FALSE(at("MMPanel").activeSelf());
    EXPECT_FALSE(splashShown());
    EXPECT_FALSE(disclaimerShown());
    EXPECT_FALSE(fx.object("UI/Splash/SplashFade").activeInHierarchy());
    EXPECT_TRUE(musicPlaying());
    // The menu's start still runs all its steps: the banner and the main-menu items' animations.
    EXPECT_TRUE(adCalled("SHOW_BANNER MainMenu"));
    fx.seconds(0.5f);
    EXPECT_TRUE(at("MMPanel/Item1").activeSelf());
    EXPECT_TRUE(at("MMPanel/Item2").activeSelf());
    EXPECT_TRUE(shown("LSPanel"));
    EXPECT_FALSE(shown("MMPanel"));
    // The level select's own items come in as well, its back button among them: the player can go back
    // to the main menu from a level select reached by the next button.
    EXPECT_TRUE(at("LSPanel/Back").activeSelf());
}

TEST_F(MenuOpening, FirstEntryWithTheNextFlagStillSkipsTheDisclaimer) {
    MainMenuController::selectionshow = true;
    open();
    fx.frames(1);
    EXPECT_TRUE(shown("LSPanel"));
    EXPECT_FALSE(disclaimerShown());
    EXPECT_TRUE(loading::mIsFirstTime);  // no full opening has played
}

TEST_F(MenuOpening, MissingMusicIsLoggedAndTheOpeningEndsNormally) {
    for (bool camera : {false, true}) {
        resetLaunchFlags();
        loading::mIsFirstTime = false;
        open(MenuOptions{.camera = camera, .cameraSource = false});
        fx.seconds(2.1f);
        EXPECT_TRUE(menuShown()) << "camera " << camera;
        EXPECT_EQ(fx.engine().log().count("Main Camera Not Found"), camera ? 2 : 1);
    }
}

TEST_F(MenuOpening, OpeningAsksForTheReferenceScreenAndRunsTime) {
    fx.engine().time().timeScale = 0;
    open();
    fx.frames(1);
    EXPECT_EQ(fx.engine().time().timeScale, 1.0f);
    const auto& request = services().app().control().windowSizeRequest();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->width, 1024);
    EXPECT_EQ(request->height, 576);
    EXPECT_TRUE(request->fullScreen);
}

TEST_F(MenuOpening, StoppedTimeHoldsTheOpening) {
    open();
    fx.frames(1);
    fx.engine().time().timeScale = 0;  // the consent dialog pauses the game
    fx.seconds(12.0f);
    EXPECT_FALSE(menuShown());
    EXPECT_TRUE(disclaimerShown());
    fx.engine().time().timeScale = 1;
    fx.seconds(9.1f);
    EXPECT_TRUE(menuShown());
}

}  // namespace
}  // namespace hp::test
