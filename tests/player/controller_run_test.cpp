// Walking and running: the run button, and running refused on a ladder and in the air.
#include "player_course.h"

namespace hp::test {
namespace {

using RunButton = PlayerCourse;

// The starting state the other tests build on: running is permitted by the ground, but nothing has
// asked for it yet.
TEST_F(RunButton, ConcreteUnderTheFeetAllowsRunning) {
    EXPECT_EQ(footsteps->currentGround, "Concrete");
    EXPECT_TRUE(fpc->m_CanRun);
    EXPECT_TRUE(fpc->CanRun());
    EXPECT_TRUE(fpc->m_IsWalking);
    EXPECT_FALSE(fpc->isRunning);
}

TEST_F(RunButton, HeldWhileStandingStillDoesNotRun) {
    fpc->SetRunButton(true);
    EXPECT_TRUE(fpc->runButtonPressed);
    // m_IsWalking follows the button at once, even without a frame, while isRunning also needs the
    // player to move.
    EXPECT_FALSE(fpc->m_IsWalking);
    game.frames(30);
    EXPECT_FALSE(fpc->isRunning);
    EXPECT_FLOAT_EQ(travelled(0.5f), 0);
}

TEST_F(RunButton, MovingWithItHeldRunsAndReleasingItWalks) {
    fpc->SetRunButton(true);
    hold("Vertical", 1);
    // Gives the run time to reach full speed, so that the next half second covers 0.5 x 10 = 5
    // units.
    game.frames(20);
    EXPECT_TRUE(fpc->isRunning);
    EXPECT_FLOAT_EQ(fpc->currentSpeed(), fpc->m_RunSpeed);
    EXPECT_NEAR(travelled(0.5f), 0.5f * 10, 0.2f);

    fpc->SetRunButton(false);
    EXPECT_TRUE(fpc->m_IsWalking);
    // Releasing the button flips m_IsWalking immediately, but isRunning is only brought up to date
    // when a frame runs.
    game.frames(1);
    EXPECT_FALSE(fpc->isRunning);
    game.frames(5);
    EXPECT_NEAR(travelled(0.5f), 0.5f * 5, 0.15f);
}

// Shift (or a gamepad shoulder) presses the virtual button "Run": the same as holding the HUD's button.
TEST_F(RunButton, TheRunKeyRunsWhileHeld) {
    engine().input().pressButton("Run");
    hold("Vertical", 1);
    game.frames(20);
    EXPECT_TRUE(fpc->runButtonPressed);
    EXPECT_TRUE(fpc->isRunning);
    EXPECT_NEAR(travelled(0.5f), 0.5f * 10, 0.2f);
    engine().input().releaseButton("Run");
    // Unlike a direct SetRunButton call, the virtual button reaches the controller through a
    // frame's input, so the flags are checked after frames have run.
    game.frames(2);
    EXPECT_FALSE(fpc->runButtonPressed);
    EXPECT_FALSE(fpc->isRunning);
    EXPECT_NEAR(travelled(0.5f), 0.5f * 5, 0.15f);
}

TEST_F(RunButton, TheRunButtonIsCalledByNameFromTheHud) {
    auto& registry = engine().registry();
    // The call goes through the registry by method name, so renaming or unregistering SetRunButton
    // fails here. No frame runs in between: the flags must change within the call.
    ASSERT_TRUE(registry.call(*fpc, "SetRunButton", Arg(true)));
    EXPECT_TRUE(fpc->runButtonPressed);
    EXPECT_FALSE(fpc->m_IsWalking);
    ASSERT_TRUE(registry.call(*fpc, "SetRunButton", Arg(false)));
    EXPECT_FALSE(fpc->runButtonPressed);
    EXPECT_TRUE(fpc->m_IsWalking);
}

TEST_F(RunButton, RunningIsRefusedInTheAir) {
    fpc->SetRunButton(true);
    // High enough to stay airborne for about a second, while the checks and the measurement up to
    // the second grounded test take only half of that.
    teleport({0, 12, -16});
    hold("Vertical", 1);
    game.frames(6);
    ASSERT_FALSE(cc->isGrounded());
    EXPECT_TRUE(fpc->falling);
    EXPECT_FALSE(fpc->m_CanRun);
    EXPECT_FALSE(fpc->isRunning);
    EXPECT_FLOAT_EQ(fpc->currentSpeed(), fpc->m_WalkSpeed);
    // Horizontal speed while falling is the walking speed.
    EXPECT_NEAR(travelled(0.4f), 0.4f * 5, 0.12f);
    // Confirms that the whole distance above was covered in the air.
    EXPECT_FALSE(cc->isGrounded());
    // Back on the ground running is allowed again.
    game.seconds(1.5f);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_TRUE(fpc->m_CanRun);
    // The button was never released, so running resumes on landing without a new press.
    EXPECT_TRUE(fpc->isRunning);
}

TEST_F(RunButton, RunningIsRefusedOnALadder) {
    teleport({11.0f, 0.92f, -6}, 90);
    game.frames(10);
    // Without this the refusals below could have some other cause than the ladder.
    ASSERT_TRUE(fpc->m_onLadder);
    fpc->SetRunButton(true);
    hold("Vertical", 1);
    game.frames(10);
    EXPECT_FALSE(fpc->m_CanRun);
    EXPECT_FALSE(fpc->isRunning);
    // The speed falls back to walking even though the button is still held.
    EXPECT_FLOAT_EQ(fpc->currentSpeed(), fpc->m_WalkSpeed);
}

}  // namespace
}  // namespace hp::test
