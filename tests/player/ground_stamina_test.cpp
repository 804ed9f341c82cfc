// Ground records picked by the floor's tag, and the stamina reserve that running spends.
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/ui/canvas_group.h"
#include "player_course.h"

namespace hp::test {
namespace {

using Grounds = PlayerCourse;

// Floors: concrete for z < 0, wood for 0 < z < 10, dirt beyond.
TEST_F(Grounds, EachFloorTagAppliesItsRecord) {
    // One row per floor: the z to stand at, then the record's name, speeds, run permission and one
    // clip that must be among its sounds.
    struct Case {
        float z;
        const char* ground;
        float walk, run;
        bool canRun;
        const char* footstep;
    };
    const Case cases[] = {
        {5, "Wood", 5, 10, true, "Audio/FootstepWood1"},
        {15, "Dirt", 4, 8, false, "Audio/FootstepDirt1"},
        {-15, "Concrete", 5, 10, true, "Audio/FootstepConcrete1"},
    };
    // Every row is a different ground from the one before it, starting from the concrete the
    // fixture settles on. That matters because touching the same ground again applies nothing.
    for (const Case& c : cases) {
        teleport({2, 0.92f, c.z});
        settle(10);
        EXPECT_EQ(footsteps->currentGround, c.ground);
        EXPECT_FLOAT_EQ(fpc->m_WalkSpeed, c.walk) << c.ground;
        EXPECT_FLOAT_EQ(fpc->m_RunSpeed, c.run) << c.ground;
        // CanRun is static and outlives the player, so the fixture resets it in SetUp and
        // TearDown. The controller's own flag agrees with it here because the player is not on a
        // ladder.
        EXPECT_EQ(Grim_Footsteps::CanRun, c.canRun) << c.ground;
        EXPECT_EQ(fpc->m_CanRun, c.canRun) << c.ground;
        ASSERT_EQ(fpc->m_FootstepSounds.size(), 4u);
        // The clip must occur exactly once among the four, at no fixed position.
        EXPECT_EQ(std::count(fpc->m_FootstepSounds.begin(), fpc->m_FootstepSounds.end(), c.footstep), 1);
    }
}

TEST_F(Grounds, TagsThatAreNoGroundChangeNothing) {
    // The result is an index into GroundTypes, in the order wood, dirt, concrete; -1 means no
    // record. The match is case-sensitive, so "wood" finds nothing.
    EXPECT_EQ(Grim_Footsteps::groundIndexForTag("Concrete"), 2);
    EXPECT_EQ(Grim_Footsteps::groundIndexForTag("Dirt"), 1);
    EXPECT_EQ(Grim_Footsteps::groundIndexForTag("Wood"), 0);
    EXPECT_EQ(Grim_Footsteps::groundIndexForTag("Untagged"), -1);
    EXPECT_EQ(Grim_Footsteps::groundIndexForTag("wood"), -1);
    // The crate is untagged: standing on it keeps the concrete record.
    teleport({-10, 1.92f, -14});
    settle(20);
    EXPECT_EQ(footsteps->currentGround, "Concrete");
}

TEST_F(Grounds, TouchingTheSameGroundAgainChangesNothing) {
    ASSERT_EQ(footsteps->currentGround, "Concrete");
    // Neither value is what the concrete record gives (5 and true), so applying the record again
    // would show. Walking half a second at 7 then covers 3.5 units.
    fpc->m_WalkSpeed = 7;
    fpc->m_CanRun = false;
    hold("Vertical", 1);
    game.seconds(0.5f);
    EXPECT_FLOAT_EQ(fpc->m_WalkSpeed, 7);
    EXPECT_NEAR(travelled(0.5f), 3.5f, 0.1f);
}

TEST_F(Grounds, DirtThatForbidsRunningStopsARunAtOnceAndConcreteGivesItBack) {
    // Run from the wood onto the dirt and back.
    teleport({2, 0.92f, 7}, 0);
    settle(10);
    fpc->SetRunButton(true);
    hold("Vertical", 1);
    // Ten frames at 10 a second cover at most 1.7 units, so from z = 7 the player is still on
    // wood, short of the dirt at z = 10.
    game.frames(10);
    ASSERT_TRUE(fpc->isRunning);
    int framesToStop = 0;
    // The 120 frame limit ends the loop if the dirt is never reached; the assertion after it then
    // fails.
    while (footsteps->currentGround != "Dirt" && framesToStop < 120) {
        game.frames(1);
        ++framesToStop;
    }
    ASSERT_EQ(footsteps->currentGround, "Dirt");
    game.frames(1);
    EXPECT_FALSE(fpc->isRunning);
    EXPECT_FALSE(fpc->m_CanRun);
    // The button is still held, yet the distance is that of the dirt's walking speed: 0.5 s at 4
    // makes 2 units.
    EXPECT_NEAR(travelled(0.5f), 0.5f * 4, 0.1f);
    // Turn round, back over the wood onto the concrete.
    teleport(position(), 180);
    // From about z = 12 there are 2 units of dirt at 4 a second and 10 of wood, which take 2 s
    // even at a walk, so 3 s always end on concrete. The button was never released, so the run
    // resumes without a new press.
    game.seconds(3);
    EXPECT_EQ(footsteps->currentGround, "Concrete");
    EXPECT_TRUE(fpc->m_CanRun);
    EXPECT_TRUE(fpc->isRunning);
}

TEST_F(Grounds, OnALadderAGroundThatAllowsRunningStillRefusesIt) {
    teleport({11.0f, 0.92f, -6}, 90);
    settle(10);
    ASSERT_TRUE(fpc->m_onLadder);
    // Clearing the name makes the concrete record count as a new ground; otherwise it would be
    // taken for the one already underfoot and skipped.
    footsteps->currentGround = "";
    footsteps->setGroundType(footsteps->GroundTypes[2]);
    // The ladder overrides only the controller's flag. The static one still says what the ground
    // allows.
    EXPECT_FALSE(fpc->m_CanRun);
    EXPECT_TRUE(Grim_Footsteps::CanRun);
}

using Stamina = PlayerCourse;

TEST_F(Stamina, RunningSpendsItAndAnEmptyReserveStopsTheRunUntilItIsBackToTwenty) {
    // At these rates a full reserve of 100 lasts 2 s of running, and climbing from 0 to 20 takes 2
    // s.
    stamina->speedDecrease = 50;
    stamina->speedIncrease = 10;
    // Facing +X keeps z at -19, so the whole run stays on concrete and no change of ground can
    // stop it.
    teleport({-19, 0.92f, -19}, 90);
    settle(5);
    fpc->SetRunButton(true);
    hold("Vertical", 1);
    game.frames(5);
    ASSERT_TRUE(fpc->isRunning);
    int frames = 0;
    while (stamina->stamina > 0 && frames < 600) {
        game.frames(1);
        ++frames;
    }
    ASSERT_FLOAT_EQ(stamina->stamina, 0);
    // The five frames before counting began have already spent about 4 units, so roughly 1.92 s
    // are left to count, inside the tolerance.
    EXPECT_NEAR(frames / 60.0f, 2, 0.1f);
    EXPECT_FALSE(fpc->m_CanRun);
    EXPECT_FALSE(fpc->isRunning);
    // Still holding the button and walking: the reserve refills at 10 a second.
    game.seconds(1.9f);
    // After 1.9 s the reserve is about 19, just under the threshold. The next 0.2 s carries it
    // past 20, and the new run has too little time to empty it again.
    EXPECT_FALSE(fpc->m_CanRun);
    EXPECT_FALSE(fpc->isRunning);
    EXPECT_NEAR(stamina->stamina, 19, 0.2f);
    game.seconds(0.2f);
    EXPECT_TRUE(fpc->m_CanRun);
    EXPECT_TRUE(fpc->isRunning);
}

TEST_F(Stamina, WhileBusyItRefillsEvenIfTheRunFlagIsSet) {
    fpc->SetRunButton(true);
    hold("Vertical", 1);
    game.frames(10);
    ASSERT_TRUE(fpc->isRunning);
    const float s0 = stamina->stamina;
    // The reserve must be below its cap of 100, or the refill checked below could not show.
    EXPECT_LT(s0, 100);
    ASSERT_TRUE(engine().registry().call(*stamina, "Busy", Arg(true)));
    EXPECT_TRUE(stamina->busy);
    game.frames(6);
    // The run flag is still set, so only the busy state can account for the reserve rising.
    EXPECT_TRUE(fpc->isRunning);
    EXPECT_GT(stamina->stamina, s0);
}

TEST_F(Stamina, NeverAboveAHundredAndTheBarShowsTheReserve) {
    EXPECT_FLOAT_EQ(stamina->stamina, 100);
    GameObject* bar = stamina->BarRect.get();
    ASSERT_EQ(bar, &game.object("HUD/StaminaBar/_Stamina"));
    EXPECT_EQ(&stamina->Player->gameObject(), &player());
    game.frames(2);
    EXPECT_FLOAT_EQ(bar->transform().localScale().x, 100);
    // Running fades the bar in; walking fades it out at half the rate.
    auto* group = game.object("HUD/StaminaBar").getComponent<CanvasGroup>();
    // Starting from 0, half a second at 1 per second gives 0.5; fading out at 0.5 per second then
    // leaves 0.25.
    group->setAlpha(0);
    fpc->SetRunButton(true);
    hold("Vertical", 1);
    game.seconds(0.5f);
    EXPECT_NEAR(group->alpha(), 0.5f, 0.05f);
    EXPECT_LT(stamina->stamina, 100);
    // The bar's x scale is the reserve itself, not a fraction of it. The tolerance lets the bar
    // trail by one frame of spending.
    EXPECT_NEAR(bar->transform().localScale().x, stamina->stamina, stamina->speedDecrease / 60 + 1e-3f);
    fpc->SetRunButton(false);
    game.seconds(0.5f);
    EXPECT_NEAR(group->alpha(), 0.25f, 0.05f);
    // Long enough for both values to reach their limits and stay there: the reserve at 100, the
    // alpha at 0.
    game.seconds(5);
    EXPECT_FLOAT_EQ(stamina->stamina, 100);
    EXPECT_FLOAT_EQ(group->alpha(), 0);
}

TEST_F(Stamina, BreathingGrowsLouderAsTheReserveRunsLow) {
    AudioSource* breath = stamina->Breath_AudioSource.get();
    ASSERT_NE(breath, nullptr);
    EXPECT_EQ(breath->clip, "Audio/Breathing");
    EXPECT_TRUE(breath->isPlaying());
    // With a full reserve the volume fades by 1 per second instead of dropping at once, so 0.25 s
    // takes it from 0.5 to 0.25.
    breath->volume = 0.5f;
    game.seconds(0.25f);
    EXPECT_NEAR(breath->volume, 0.25f, 0.02f);
    stamina->stamina = 10;
    // Without refilling, the reserve stays at 10 for the frame. The volume reaches 1 - 10 / 100 =
    // 0.9 in that single frame, far more than a fade of 1 per second could add.
    stamina->speedIncrease = 0;
    game.frames(1);
    EXPECT_NEAR(breath->volume, 0.9f, 1e-4f);
}

}  // namespace
}  // namespace hp::test
