// The HUD controller: the opening, pause, the touch controls, the buttons that leave the level, and its
// seams to the ads facade and the cutscene manager.
#include <gtest/gtest.h>

#include "frontend/main_menu_controller.h"
#include "level_fixture.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"

namespace hp::test {
namespace {

using nlohmann::json;

bool isOpen(LevelFixture& f, const std::string& path) {
    return f.object(path).getComponent<UiToggleTween>()->isOpen();
}

TEST(HudOpening, TitleThenFadeAndIntroPanel) {
    LevelFixture f;
    f.load(levelSceneJson());
    f.frames(1);
    EXPECT_EQ(f.timeScale(), 1);
    EXPECT_EQ(f.ui().gm.get(), &f.gm());
    EXPECT_TRUE(f.active("MyUI/LevelTitle"));
    EXPECT_TRUE(isOpen(f, "MyUI/LevelTitle"));
    // With the first frame this stops just short of 2.5 s, and the next 0.1 s steps over it, so
    // the pair of checks pins the moment the card closes.
    f.seconds(2.45f);
    EXPECT_TRUE(isOpen(f, "MyUI/LevelTitle"));
    EXPECT_FALSE(f.object("MyUI/LevelTitle").getComponent<AudioSource>()->isPlaying());
    f.seconds(0.1f);  // 2.5 s: the card closes and its sound plays
    EXPECT_FALSE(isOpen(f, "MyUI/LevelTitle"));
    EXPECT_EQ(f.soundCount("Audio/success"), 1);
    EXPECT_TRUE(isOpen(f, "MyUI/FadePanel"));
    EXPECT_FALSE(f.active("MyUI/IntroPanel"));
    f.seconds(2.5f);  // 5 s: the fade panel goes and the intro panel comes
    EXPECT_FALSE(isOpen(f, "MyUI/FadePanel"));
    EXPECT_TRUE(isOpen(f, "MyUI/IntroPanel"));
    f.seconds(1);
    EXPECT_FALSE(f.active("MyUI/FadePanel"));
    EXPECT_TRUE(f.active("MyUI/IntroPanel"));
    EXPECT_FALSE(f.gm().gameStarted);  // the intro panel's button starts the level
}

TEST(HudOpening, RestoresTheTimeScaleOnStart) {
    LevelFixture f;
    // A level left from its pause or end panel leaves the engine at time scale 0, and the next
    // scene would stand still if the HUD did not set it back to 1.
    f.engine().time().timeScale = 0;
    f.load(levelSceneJson());
    f.frames(1);
    EXPECT_EQ(f.timeScale(), 1);
}

// A stand-in for the cutscene manager: the HUD reaches it by its registered name.
class CutsceneProbe : public Script {
  public:
    // Chooses the branch of the opening: true hands over to StartCutScenes, false opens the intro
    // panel. The scene JSON can set it because reflect registers it as a field.
    bool hasCutscene = true;
    std::vector<int> started;
    void StartCutScenes(int first) { started.push_back(first); }
    // The HUD finds the field and the operation by these strings, so they have to stay the same as
    // the names it asks for.
    static void reflect(ClassBuilder<CutsceneProbe>& c) {
        c.field("hasCutscene", &CutsceneProbe::hasCutscene)
            .op("StartCutScenes", &CutsceneProbe::StartCutScenes);
    }
};

TEST(HudOpening, CutsceneBranchHandsOverToTheCutscenes) {
    LevelFixture f;
    // The type must be registered before the load, because the scene JSON refers to it by this
    // name.
    f.engine().registry().add<CutsceneProbe>("CutSceneManager_New");
    json scene = levelSceneJson();
    // Object 0 is the GameManager, which is why the probe is fetched from there below.
    scene["objects"][0]["components"].push_back({{"type", "CutSceneManager_New"}});
    f.load(scene);
    f.frames(1);
    f.seconds(2.55f);
    EXPECT_FALSE(isOpen(f, "MyUI/LevelTitle"));
    EXPECT_EQ(f.soundCount("Audio/success"), 1);
    auto& probe = f.component<CutsceneProbe>("GameManager");
    EXPECT_TRUE(probe.started.empty());
    f.seconds(2.5f);
    // Comparing the whole list also proves that the cutscenes were started once and not on every
    // frame after 5 s.
    EXPECT_EQ(probe.started, std::vector<int>{0});
    EXPECT_FALSE(isOpen(f, "MyUI/FadePanel"));
    EXPECT_FALSE(f.active("MyUI/IntroPanel"));  // the cutscenes open it when they end
}

TEST(HudOpening, ManagerWithoutCutscenesTakesTheNormalBranch) {
    LevelFixture f;
    f.engine().registry().add<CutsceneProbe>("CutSceneManager_New");
    json scene = levelSceneJson();
    scene["objects"][0]["components"].push_back({{"type", "CutSceneManager_New"}, {"hasCutscene", false}});
    f.load(scene);
    f.seconds(5.1f);
    EXPECT_TRUE(f.component<CutsceneProbe>("GameManager").started.empty());
    EXPECT_TRUE(isOpen(f, "MyUI/IntroPanel"));
}

TEST(HudPause, PauseAndResume) {
    LevelFixture f;
    f.load(levelSceneJson());
    f.frames(1);
    // Starts the level clock. Without it the time left would not move and the comparisons below
    // would show nothing about pausing.
    f.gm().LevelStarted();
    f.ui().PauseGame();
    EXPECT_EQ(f.timeScale(), 0);
    EXPECT_FALSE(f.active("MyUI/Controls"));
    EXPECT_TRUE(isOpen(f, "MyUI/PausePanel"));
    EXPECT_EQ(f.soundCount("Audio/ButtonClick"), 1);
    const float left = f.gm().currentTimeValue;
    // Three seconds of real time pass at time scale 0, and the level clock must not lose any of
    // them.
    f.seconds(3);
    EXPECT_FLOAT_EQ(f.gm().currentTimeValue, left);
    // The click's source runs in unscaled time: it finishes while the game stands still.
    EXPECT_FALSE(f.object("UIController").getComponent<AudioSource>()->isPlaying());
    f.ui().ResumeGame();
    EXPECT_EQ(f.timeScale(), 1);
    EXPECT_TRUE(f.active("MyUI/Controls"));
    EXPECT_FALSE(isOpen(f, "MyUI/PausePanel"));
    EXPECT_EQ(f.soundCount("Audio/ButtonClick"), 2);
    f.seconds(1);
    EXPECT_FALSE(f.active("MyUI/PausePanel"));
    // The second after resuming has run off the clock, so it is really running again.
    EXPECT_LT(f.gm().currentTimeValue, left);
}

// The pause button stays on screen beside the pause panel: pressing it again (or after the level ended)
// must not shut the panel and leave the game standing still with nothing to resume it.
TEST(HudPause, ThePauseButtonDoesNothingWhilePausedOrAfterTheEnd) {
    LevelFixture f;
    f.load(levelSceneJson());
    f.frames(1);
    f.gm().LevelStarted();
    f.ui().PauseGame();
    f.seconds(1);
    f.ui().PauseGame();
    f.seconds(1);
    EXPECT_TRUE(isOpen(f, "MyUI/PausePanel"));
    EXPECT_TRUE(f.active("MyUI/PausePanel"));
    // Still one click sound: the second press is ignored entirely, not handled and then undone.
    EXPECT_EQ(f.soundCount("Audio/ButtonClick"), 1);
    f.ui().ResumeGame();
    EXPECT_EQ(f.timeScale(), 1);

    // Each outcome gets its own fixture, and the HUD's end methods are called directly, which
    // skips the delays the game manager puts before a panel.
    for (bool won : {true, false}) {
        LevelFixture ended;
        ended.load(levelSceneJson());
        ended.frames(1);
        if (won)
            ended.ui().LevelComplete();
        else
            ended.ui().LevelFailed(1);
        ended.frames(1);
        ended.ui().PauseGame();
        ended.seconds(1);
        EXPECT_FALSE(ended.active("MyUI/PausePanel")) << (won ? "completed" : "failed");
        EXPECT_EQ(ended.soundCount("Audio/ButtonClick"), 0) << (won ? "completed" : "failed");
    }
}

// Losing the window's focus during the opening's black fade (which draws over the pause panel and its
// buttons) does not pause: the level would stand still on a black screen with nothing to press. Once the
// fade has lifted it pauses as ever.
TEST(HudPause, FocusLostUnderTheOpeningsFadeDoesNotPause) {
    LevelFixture f;
    f.load(levelSceneJson());
    // 3 s falls inside the fade, which is up from 2.5 s to 5 s.
    f.seconds(3);
    f.engine().setAppPaused(true);
    f.frames(2);
    f.engine().setAppPaused(false);
    EXPECT_EQ(f.timeScale(), 1);
    EXPECT_FALSE(f.active("MyUI/PausePanel"));
    f.seconds(3);  // the fade lifts at 5 s
    EXPECT_FALSE(isOpen(f, "MyUI/FadePanel"));
    f.engine().setAppPaused(true);
    f.frames(2);
    EXPECT_EQ(f.timeScale(), 0);
    EXPECT_TRUE(isOpen(f, "MyUI/PausePanel"));
}

TEST(HudPause, CarCameraListenerIsSwitchedWhenThereIsOne) {
    LevelFixture f;
    // The extra object goes in through the third argument. The other pause tests use the plain
    // scene, so they cover pausing without this camera.
    f.load(levelSceneJson(
        json::object(), json::object(),
        json::array({{{"name", "CarCamera"}, {"components", {{{"type", "AudioListener"}}}}}})));
    f.frames(1);
    auto* listener = f.object("CarCamera").getComponent<AudioListener>();
    f.ui().PauseGame();
    EXPECT_FALSE(listener->enabled());
    f.ui().ResumeGame();
    EXPECT_TRUE(listener->enabled());
}

TEST(HudControls, DisableAndEnableTheTouchLayer) {
    LevelFixture f;
    f.load(levelSceneJson());
    f.frames(1);
    // Two switches are checked: the pad's own enabled flag and the active flag of the object above
    // it. Turning on just the object would leave the pad dead.
    auto* pad = f.object("MyUI/Controls/MovementPad").getComponent<TouchPad>();
    f.ui().DisableMobileControls();
    EXPECT_FALSE(pad->enabled());
    EXPECT_FALSE(f.active("MyUI/Controls"));
    f.ui().EnableMobileControls();
    EXPECT_TRUE(pad->enabled());
    EXPECT_TRUE(f.active("MyUI/Controls"));
}

class HudLeaving : public ::testing::Test {
  protected:
    // The flag is static and outlives the fixture, so it is cleared on both sides to keep the
    // tests independent of their order.
    void SetUp() override { MainMenuController::selectionshow = false; }
    void TearDown() override { MainMenuController::selectionshow = false; }
    // Brings a level to its failure panel with time stopped. The 6 s let the opening finish first,
    // since it uses the same fade panel as leaving does. The 5.1 s cover the 5 s between the catch
    // and the panel. The assertion on the time scale matters to the callers, whose waits must then
    // pass in real time.
    void endLevel(const std::string& scene) {
        f.load(levelSceneJson(), scene);
        f.seconds(6);  // past the opening
        f.gm().GotCaught();
        f.seconds(5.1f);
        ASSERT_EQ(f.timeScale(), 0);
    }
    LevelFixture f;
};

TEST_F(HudLeaving, NextLevelFadesShowsLoadingAndOpensTheLevelSelect) {
    endLevel("Level2");
    f.ui().LoadNextLevel();
    EXPECT_EQ(f.soundCount("Audio/ButtonClick"), 1);
    EXPECT_EQ(f.analyticsCount("Next"), 1);
    auto* fade = f.object("MyUI/FadePanel").getComponent<UiToggleTween>();
    EXPECT_TRUE(fade->unscaledTime);
    EXPECT_FLOAT_EQ(fade->duration, 1);
    EXPECT_TRUE(fade->isOpen());
    f.seconds(0.95f);
    EXPECT_FALSE(f.active("MyUI/Loading"));
    f.seconds(0.1f);  // 1 s of real time although the time scale is 0
    EXPECT_TRUE(f.active("MyUI/Loading"));
    EXPECT_FALSE(fade->isOpen());
    EXPECT_TRUE(MainMenuController::selectionshow);
    // This brings the total to about 7.85 s, still in Level2, and the next 0.2 s crosses the 8 s
    // mark.
    f.seconds(6.8f);
    EXPECT_EQ(f.engine().activeSceneIndex(), 2);
    f.seconds(0.2f);  // 8 s in all
    EXPECT_EQ(f.engine().activeSceneIndex(), 0);
}

// Checked at 7.9 s, 8.1 s and 9.1 s: the menu must be missing at the first two, where another
// level would already have left by the second, and loaded at the third.
TEST_F(HudLeaving, NextAfterTheLastLevelWaitsOneSecondLonger) {
    endLevel("Level10");
    f.ui().LoadNextLevel();
    f.seconds(7.9f);
    EXPECT_EQ(f.engine().activeSceneIndex(), 10);
    f.seconds(0.2f);
    EXPECT_EQ(f.engine().activeSceneIndex(), 10);  // 8.1 s: still loading
    f.seconds(1.0f);
    EXPECT_EQ(f.engine().activeSceneIndex(), 0);
    EXPECT_TRUE(MainMenuController::selectionshow);
}

TEST_F(HudLeaving, RestartReloadsTheLevelAndTimeRunsAgain) {
    endLevel("Level6");
    f.ui().Restart();
    EXPECT_EQ(f.analyticsCount("Restart"), 1);
    // The reload takes effect in the frames after the call, not within it.
    f.frames(2);
    EXPECT_EQ(f.engine().activeSceneName(), "Level6");
    EXPECT_EQ(f.timeScale(), 1);
    EXPECT_FALSE(f.gm().gameEnded);
    EXPECT_FALSE(f.active("MyUI/LevelFailedPanel"));
}

TEST_F(HudLeaving, MainMenuClearsTheLevelSelectFlag) {
    // Set beforehand so the test shows the flag being cleared, not merely left at its default.
    MainMenuController::selectionshow = true;
    endLevel("Level2");
    f.ui().GoToMainMenu();
    // Read before any frame runs, so it is the button's own call that clears the flag and not the
    // menu scene loading.
    EXPECT_FALSE(MainMenuController::selectionshow);
    f.frames(1);
    EXPECT_EQ(f.engine().activeSceneIndex(), 0);
}

TEST_F(HudLeaving, RateUsOpensTheStorePage) {
    f.load(levelSceneJson());
    f.ui().RateUs();
    const auto& requests = f.services().app().webPages().requests();
    ASSERT_EQ(requests.size(), 1u);
    // Compared with the configured page, so changing the address in the settings does not break
    // the test.
    EXPECT_EQ(requests[0].url, f.services().settings().pages.gameStorePage);
}

// A stand-in for the ads facade: records its operations as the real one does.
class AdsProbe : public Script {
  public:
    void record(std::string call, std::string placement = {}) {
        services(*this).recordAdCall(std::move(call), std::move(placement));
    }
    // The two SHOW operations are declared with a string argument, which is what lets std::get
    // take the placement out. HIDE_BANNER takes none and is recorded with an empty placement.
    static void reflect(ClassBuilder<AdsProbe>& c) {
        c.opFn("SHOW_BANNER", ArgKind::String,
               [](AdsProbe& a, const Arg& p) { a.record("SHOW_BANNER", std::get<std::string>(p)); })
            .opFn("SHOW_INTERTITIAL", ArgKind::String,
                  [](AdsProbe& a, const Arg& p) { a.record("SHOW_INTERTITIAL", std::get<std::string>(p)); })
            .opFn("HIDE_BANNER", ArgKind::None, [](AdsProbe& a, const Arg&) { a.record("HIDE_BANNER"); });
    }
};

// Flattens each record to one string, such as "SHOW_BANNER OnPause", or just "HIDE_BANNER" when
// there is no placement, so order and arguments are compared together.
std::vector<std::string> adCalls(LevelFixture& f) {
    std::vector<std::string> out;
    for (auto& c : f.services().adCalls())
        out.push_back(c.call + (c.placement.empty() ? "" : " " + c.placement));
    return out;
}

TEST(HudAds, RequestsGoToTheFacadeInOrder) {
    LevelFixture f;
    f.engine().registry().add<AdsProbe>("AdsManager");
    f.load(levelSceneJson(json::object(), json::object(),
                          json::array({{{"name", "Ads"}, {"components", {{{"type", "AdsManager"}}}}}})));
    f.frames(1);
    f.ui().PauseGame();
    f.ui().ResumeGame();
    f.gm().GotCaught();
    f.seconds(5.1f);
    f.ui().Restart();
    // Pausing and failing each ask for a banner and then an interstitial, while resuming and
    // restarting each hide the banner, which makes six calls.
    EXPECT_EQ(adCalls(f), (std::vector<std::string>{"SHOW_BANNER OnPause", "SHOW_INTERTITIAL OnPause",
                                                    "HIDE_BANNER", "SHOW_BANNER OnFailure",
                                                    "SHOW_INTERTITIAL OnFailure", "HIDE_BANNER"}));
    f.frames(2);
    for (int i = 0; i < 3; ++i) f.gm().AnotherObjectiveDone();
    f.seconds(2.1f);
    f.ui().LoadNextLevel();
    f.ui().GoToMainMenu();
    auto calls = adCalls(f);
    // The record lives in the services and survives the restart, so the six calls already checked
    // are dropped to leave those of the second run.
    calls.erase(calls.begin(), calls.begin() + 6);
    // The banner is hidden twice because both ways out, next level and main menu, hide it
    // themselves.
    EXPECT_EQ(calls, (std::vector<std::string>{"SHOW_BANNER OnSuccess", "SHOW_INTERTITIAL OnSuccess",
                                               "HIDE_BANNER", "HIDE_BANNER"}));
}

// The scene has no ads object, so the HUD must skip its requests and still pause and resume
// normally.
TEST(HudAds, NoFacadeNoAds) {
    LevelFixture f;
    f.load(levelSceneJson());
    f.frames(1);
    f.ui().PauseGame();
    f.ui().ResumeGame();
    EXPECT_TRUE(f.services().adCalls().empty());
    EXPECT_EQ(f.timeScale(), 1);
}

}  // namespace
}  // namespace hp::test
