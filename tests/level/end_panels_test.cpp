// The end panels: stars and unlocks written to the store, the failure messages, what the panels switch.
#include <gtest/gtest.h>

#include "level_fixture.h"
#include "platform/audio/audio_source.h"

namespace hp::test {
namespace {

using nlohmann::json;

// Completes the loaded level after `elapsed` seconds of its clock and waits for the panel.
void completeAfter(LevelFixture& f, float elapsed) {
    f.frames(1);
    f.gm().LevelStarted();
    f.gm().currentTimeValue = f.gm().totalLevelTime - elapsed;
    f.gm().StopTimeUI();  // hold the clock where the test put it
    for (int i = 0; i < f.gm().noOfObjectivesInLevel; ++i) f.gm().AnotherObjectiveDone();
    f.seconds(2.1f);
    ASSERT_TRUE(f.active("MyUI/LevelCompletePanel"));
}

TEST(EndPanels, StarsShownAndStoredByTimeTaken) {
    struct Case {
        float elapsed;
        int stars;
    } cases[] = {{10, 3}, {149, 3}, {150, 2}, {224, 2}, {225, 1}, {299, 1}};
    for (const auto& c : cases) {
        LevelFixture f;
        f.load(levelSceneJson(), "Level2");
        completeAfter(f, c.elapsed);
        EXPECT_EQ(f.shownStars(), c.stars) << "elapsed " << c.elapsed;
        EXPECT_EQ(f.services().prefs().getInt("Level2Stars", -1), c.stars) << "elapsed " << c.elapsed;
    }
}

TEST(EndPanels, BestStarsStayWhenALaterRunIsSlower) {
    LevelFixture f;
    f.load(levelSceneJson(), "Level3");
    completeAfter(f, 30);
    EXPECT_EQ(f.services().prefs().getInt("Level3Stars"), 3);

    f.load(levelSceneJson(), "Level3");  // played again
    completeAfter(f, 280);
    EXPECT_EQ(f.shownStars(), 1);
    EXPECT_EQ(f.services().prefs().getInt("Level3Stars"), 3);

    f.services().prefs().setInt("Level3Stars", 2);
    f.load(levelSceneJson(), "Level3");
    completeAfter(f, 280);
    EXPECT_EQ(f.services().prefs().getInt("Level3Stars"), 2);  // a 1-star run after a 2-star run leaves 2

    f.load(levelSceneJson(), "Level3");
    completeAfter(f, 200);
    EXPECT_EQ(f.services().prefs().getInt("Level3Stars"), 2);
    f.services().prefs().setInt("Level3Stars", 1);
    f.load(levelSceneJson(), "Level3");
    completeAfter(f, 200);
    EXPECT_EQ(f.services().prefs().getInt("Level3Stars"), 2);
}

TEST(EndPanels, UntimedLevelRatesThreeStars) {
    LevelFixture f;
    f.load(levelSceneJson({{"isTimedLevel", false}}), "Level9");
    f.frames(1);
    f.gm().LevelStarted();
    f.seconds(250);
    for (int i = 0; i < 3; ++i) f.gm().AnotherObjectiveDone();
    f.seconds(2.1f);
    EXPECT_EQ(f.shownStars(), 3);
    EXPECT_EQ(f.services().prefs().getInt("Level9Stars"), 3);
}

TEST(EndPanels, UnlockRulesByBuildIndex) {
    struct Case {
        std::string scene;
        std::optional<int> stored;
        int expected;
    } cases[] = {
        {"Level1", std::nullopt, 2},  // first completion on a fresh install
        {"Level3", 5, 5},             // replaying a lower level
        {"Level5", 5, 6},
        {"Level10", 10, 10},  // the last level keeps what is there
        {"Level10", 4, 4},
    };
    for (const auto& c : cases) {
        LevelFixture f;
        if (c.stored) f.services().prefs().setInt("LevelsUnlocked", *c.stored);
        f.load(levelSceneJson(), c.scene);
        ASSERT_EQ(f.engine().activeSceneName(), c.scene);
        completeAfter(f, 10);
        EXPECT_EQ(f.services().prefs().getInt("LevelsUnlocked", -1), c.expected) << c.scene;
    }
}

TEST(EndPanels, DetentionCatchMessageNamesTheBrotherOnlyInLevelFour) {
    struct Case {
        std::string scene;
        std::string message;
    } cases[] = {{"Level4", "You were supposed to wait until Rusty's brother was not looking."},
                 {"Level2", "You were supposed to wait until the teacher was not looking."},
                 {"Level3", "You were supposed to wait until the teacher was not looking."},
                 {"Level5", "You were supposed to wait until the teacher was not looking."}};
    for (const auto& c : cases) {
        LevelFixture f;
        f.load(levelSceneJson(), c.scene);
        f.frames(1);
        f.gm().LevelStarted();
        f.gm().GotCaughtSpecial();
        EXPECT_EQ(f.soundCount("Audio/Gong"), 1);
        f.seconds(5.1f);
        EXPECT_TRUE(f.active("MyUI/LevelFailedPanel")) << c.scene;
        EXPECT_EQ(f.failedMessage(), c.message) << c.scene;
    }
}

TEST(EndPanels, CompletionPanelSwitchesTheHudAndLogsTheLevelChosen) {
    LevelFixture f;
    f.services().prefs().setInt("currentLvl", 7);
    f.load(levelSceneJson(), "Level7");
    completeAfter(f, 10);
    EXPECT_FALSE(f.active("icon_hiding"));
    auto* source = f.object("GameManager").getComponent<AudioSource>();
    EXPECT_FLOAT_EQ(source->volume, 0.25f);
    EXPECT_FLOAT_EQ(source->pitch, 1.25f);
    EXPECT_EQ(f.timeScale(), 0);
    const auto& events = f.services().local().analytics().events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "LevelProgression");
    EXPECT_EQ(events.back().parameter, "Completed");
    EXPECT_EQ(events.back().textValue, "Level7");
    // The panel's open animation runs in unscaled time, so it finishes although time stands still.
    f.seconds(0.5f);
    EXPECT_FALSE(f.object("MyUI/LevelCompletePanel").getComponent<UiToggleTween>()->animating());
}

TEST(EndPanels, FailurePanelSetsItsSoundAndLogsWithoutAChosenLevel) {
    LevelFixture f;
    f.load(levelSceneJson());
    f.frames(1);
    f.gm().GotCaught();
    f.seconds(5.1f);
    auto* source = f.object("GameManager").getComponent<AudioSource>();
    EXPECT_FLOAT_EQ(source->volume, 0.45f);
    EXPECT_FLOAT_EQ(source->pitch, 0.75f);
    EXPECT_FALSE(f.active("icon_hiding"));
    const auto& events = f.services().local().analytics().events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().parameter, "Failed");
    EXPECT_EQ(events.back().textValue, "Level0");  // "currentLvl" absent reads 0
}

TEST(EndPanels, FailureWithThePlayerGoneStopsTimeAtOnce) {
    LevelFixture f;
    f.load(levelSceneJson());
    f.frames(1);
    f.gm().GotCaught();
    f.engine().removeObject(f.object("Player"));
    f.seconds(5.1f);
    EXPECT_TRUE(f.active("MyUI/LevelFailedPanel"));
    EXPECT_EQ(f.timeScale(), 0);
}

// A catch wins over a completion that has not shown its panel yet, and loses to one that has; a time-out
// in the completion delay changes nothing (the objectives were done in time).
TEST(EndPanels, ACatchBeforeTheCompletionPanelFailsTheLevelAndOneAfterItChangesNothing) {
    struct Case {
        const char* what;
        float catchAfter;  // seconds after the last objective; < 0: the catch comes first
        const char* report;
        bool won;
    } cases[] = {
        {"caught in the completion delay", 1.0f, "GotCaught", false},
        {"caught by the watcher in the delay", 1.0f, "GotCaughtSpecial", false},
        {"objective failed in the delay", 1.0f, "ObjectiveFailed", false},
        {"caught, then the last objective", -1.0f, "GotCaught", false},
        {"caught once the panel is up", 2.5f, "GotCaught", true},
        {"time over in the delay", 1.0f, "TimeOver", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelFixture f;
        f.load(levelSceneJson(), "Level1");
        f.frames(1);
        f.gm().LevelStarted();
        auto report = [&] { f.engine().registry().call(f.gm(), c.report, {}); };
        if (c.catchAfter < 0) report();
        for (int i = 0; i < f.gm().noOfObjectivesInLevel; ++i) f.gm().AnotherObjectiveDone();
        if (c.catchAfter >= 0) {
            f.seconds(c.catchAfter);
            report();
        }
        f.engine().time().timeScale = 1;  // time runs on after a panel, so a failure still pending would show
        f.seconds(6);
        EXPECT_EQ(f.active("MyUI/LevelCompletePanel"), c.won);
        EXPECT_EQ(f.active("MyUI/LevelFailedPanel"), !c.won);
        EXPECT_EQ(f.services().prefs().getInt("LevelsUnlocked", 1), c.won ? 2 : 1);
        EXPECT_EQ(f.services().prefs().getInt("Level1Stars", 0), c.won ? 3 : 0);
        EXPECT_EQ(f.gm().levelCompleted, c.won);
    }
}

}  // namespace
}  // namespace hp::test
