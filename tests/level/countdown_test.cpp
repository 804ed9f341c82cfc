// The level manager's countdown: its text, when it runs and when it stands still, and the time-out.
#include <gtest/gtest.h>

#include "level_fixture.h"

namespace hp::test {
namespace {

using nlohmann::json;

TEST(Countdown, ShowsTheFullTimeBeforeItRuns) {
    LevelFixture f;
    f.load(levelSceneJson());
    EXPECT_EQ(f.timerText(), "--:--");  // nothing has started yet
    // The first frame replaces the scene's placeholder text with the full time, 300 s shown as
    // 5:00, although the level has not started.
    f.frames(1);
    EXPECT_EQ(f.timerText(), "5:00");
    EXPECT_TRUE(f.active("MyUI/Timer"));
    EXPECT_FLOAT_EQ(f.gm().currentTimeValue, 300);
    EXPECT_FALSE(f.gm().gameStarted);
    // Not started: the opening can run as long as it likes.
    f.seconds(20);
    EXPECT_FLOAT_EQ(f.gm().currentTimeValue, 300);
    EXPECT_EQ(f.timerText(), "5:00");
}

TEST(Countdown, RunsOnceStartedAndStandsStillAtTimeScaleZero) {
    LevelFixture f;
    // 65 s checks the carry into minutes and the padded seconds: 1:05, not 1:5.
    f.load(levelSceneJson({{"totalLevelTime", 65}}));
    f.frames(1);
    EXPECT_EQ(f.timerText(), "1:05");
    f.gm().LevelStarted();
    // At 60 frames a second this takes 65 down to 63.5. The text drops the fraction, so it reads
    // 1:03 and does not round up to 1:04.
    f.frames(90);  // 1.5 s
    EXPECT_NEAR(f.gm().currentTimeValue, 63.5f, 1e-3);
    EXPECT_EQ(f.timerText(), "1:03");

    f.engine().time().timeScale = 0;  // pause
    f.seconds(10);
    EXPECT_NEAR(f.gm().currentTimeValue, 63.5f, 1e-3);

    f.engine().time().timeScale = 1;
    // Stops the count itself and not just its display: the value is still 63.5 three seconds
    // later, with the time scale back at 1.
    f.gm().StopTimeUI();  // frozen by the level's wiring
    f.seconds(3);
    EXPECT_NEAR(f.gm().currentTimeValue, 63.5f, 1e-3);
    EXPECT_EQ(f.timerText(), "1:03");
    f.gm().StartTimeUI();
    // Two seconds at normal speed: 63.5 becomes 61.5. The time spent frozen is not caught up.
    f.frames(120);
    EXPECT_NEAR(f.gm().currentTimeValue, 61.5f, 1e-3);
    EXPECT_EQ(f.timerText(), "1:01");
}

TEST(Countdown, StartTimeAgainRestoresTheTimeScale) {
    LevelFixture f;
    f.load(levelSceneJson());
    f.frames(1);
    f.engine().time().timeScale = 0;
    f.gm().StartTimeAgain();
    EXPECT_EQ(f.timeScale(), 1);
}

TEST(Countdown, UntimedLevelKeepsItsTime) {
    LevelFixture f;
    // With a total of only 1 s, the 5 s played below would run out well before the end if the
    // level were timed.
    f.load(levelSceneJson({{"isTimedLevel", false}, {"totalLevelTime", 1}}));
    f.frames(1);
    f.gm().LevelStarted();
    f.seconds(5);
    EXPECT_FLOAT_EQ(f.gm().currentTimeValue, 1);
    EXPECT_FALSE(f.gm().gameEnded);
    EXPECT_FALSE(f.active("MyUI/LevelFailedPanel"));
    EXPECT_FALSE(f.active("MyUI/Timer")) << "an untimed level's clock would stand still at its full time";
}

TEST(Countdown, ZeroFrameThenTimeOutThenPanelTwoSecondsLater) {
    LevelFixture f;
    // With steps of 0.1 the count goes 0.25, 0.15, 0.05, -0.05. It never lands on zero exactly, so
    // float rounding cannot move the time-out to another frame.
    f.load(levelSceneJson({{"totalLevelTime", 0.25}}));
    const float dt = 0.1f;
    f.frames(1, dt);  // start; not counting yet
    f.gm().LevelStarted();
    f.frames(2, dt);  // 0.15, 0.05
    EXPECT_GT(f.gm().currentTimeValue, 0);
    // 0.05 s is left, but dropping the fraction already shows 0:00. The reading reaches zero
    // before the time does, so the text alone does not mean the level has failed.
    EXPECT_EQ(f.timerText(), "0:00");
    EXPECT_FALSE(f.gm().gameEnded);

    f.frames(1, dt);  // -0.05: the reading stays at 0:00, the failure waits for the next frame
    EXPECT_LT(f.gm().currentTimeValue, 0);
    EXPECT_EQ(f.timerText(), "0:00");
    EXPECT_FALSE(f.gm().gameEnded);
    EXPECT_TRUE(f.active("MyUI/Timer"));

    f.frames(1, dt);  // the time-out
    EXPECT_TRUE(f.gm().gameEnded);
    EXPECT_EQ(f.timerText(), "0:00");
    // The HUD goes except the failure panel; the minimap camera and the movement pad switch off.
    EXPECT_FALSE(f.active("MyUI/Timer"));
    EXPECT_FALSE(f.active("MyUI/Controls"));
    EXPECT_FALSE(f.active("MinimapCam"));
    EXPECT_FALSE(f.object("MyUI/Controls/MovementPad").getComponent<TouchPad>()->enabled());
    // The gong belongs to being caught; running out of time is silent.
    EXPECT_EQ(f.soundCount("Audio/Gong"), 0);

    // Together with the two frames below this brackets the two-second wait: no panel at 1.9 s,
    // panel at 2.1 s. Time still runs during the wait and stops only once the panel is up.
    f.frames(19, dt);  // 1.9 s later
    EXPECT_FALSE(f.active("MyUI/LevelFailedPanel"));
    EXPECT_EQ(f.timeScale(), 1);
    f.frames(2, dt);  // 2.1 s later
    EXPECT_TRUE(f.active("MyUI/LevelFailedPanel"));
    EXPECT_EQ(f.failedMessage(), "You ran out of time.");
    EXPECT_EQ(f.timeScale(), 0);
    EXPECT_EQ(f.analyticsCount("Failed"), 1);
}

TEST(Countdown, CatchesAfterATimeOutAreIgnored) {
    LevelFixture f;
    // 0.05 s is three frames at 60 a second. The fourth takes the count below zero and the fifth
    // raises the time-out, so five frames are enough.
    f.load(levelSceneJson({{"totalLevelTime", 0.05}}));
    f.frames(1);
    f.gm().LevelStarted();
    f.frames(5);
    ASSERT_TRUE(f.gm().gameEnded);
    f.gm().GotCaught();
    f.gm().GotCaughtSpecial();
    f.gm().TimeOver();
    f.gm().ObjectiveFailed();
    EXPECT_EQ(f.soundCount("Audio/Gong"), 0);
    // The one sequence is the time-out's own. A second would mean that one of the late calls had
    // queued another ending, which could replace the message or report the failure twice.
    EXPECT_EQ(f.gm().runningSequenceCount(), 1);
    f.seconds(8);
    EXPECT_EQ(f.failedMessage(), "You ran out of time.");
    EXPECT_EQ(f.analyticsCount("Failed"), 1);
}

TEST(Countdown, ASecondCatchPlaysNoSecondGong) {
    LevelFixture f;
    f.load(levelSceneJson());
    f.frames(1);
    f.gm().LevelStarted();
    f.gm().GotCaught();
    f.frames(1);
    f.gm().GotCaught();
    f.gm().GotCaughtSpecial();
    EXPECT_EQ(f.soundCount("Audio/Gong"), 1);
    EXPECT_EQ(f.gm().runningSequenceCount(), 1);
    // One frame has passed since the catch, so this reaches about 4.92 s and the next step about
    // 5.12 s. That brackets a five-second wait, longer than the two seconds after a time-out.
    f.seconds(4.9f);
    EXPECT_FALSE(f.active("MyUI/LevelFailedPanel"));
    f.seconds(0.2f);
    EXPECT_TRUE(f.active("MyUI/LevelFailedPanel"));
    EXPECT_EQ(f.failedMessage(), "You got caught.");
    // The countdown ran on until the panel stopped time; no time-out follows.
    f.seconds(400);
    EXPECT_EQ(f.failedMessage(), "You got caught.");
    EXPECT_EQ(f.analyticsCount("Failed"), 1);
}

TEST(Countdown, ObjectiveFailedStopsTheClock) {
    LevelFixture f;
    f.load(levelSceneJson(), "Level9");
    f.frames(1);
    f.gm().LevelStarted();
    f.gm().ObjectiveFailed();
    EXPECT_TRUE(f.gm().gameEnded);
    // The started flag drops at once, without waiting for the panel, so the countdown has no
    // further frame in which to run out. A catch differs: there the clock runs on until the panel
    // appears.
    EXPECT_FALSE(f.gm().gameStarted);
    f.seconds(2.1f);
    EXPECT_EQ(f.failedMessage(), "You failed to stop Rusty.");
    EXPECT_EQ(f.soundCount("Audio/Gong"), 0);
}

}  // namespace
}  // namespace hp::test
