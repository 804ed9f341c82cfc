// Falls: the height fallen, falling damage above the threshold (rounded, halves to even), no damage on
// ladders, and the landing tilt of the view.
#include <cmath>

#include "player_course.h"

namespace hp::test {
namespace {

using Falls = PlayerCourse;

// Ledge tops: "Ledge5" 5 above the floor, "Ledge55" 5.5; the player walks off their south edge.
constexpr Vec3 kOnLedge5{14, 5.92f, -14};
constexpr Vec3 kOnLedge55{14, 6.42f, -6};

struct FallOutcome {
    float fallDistance = 0;
    float health = 0;
};

// Walks off a ledge in a fresh game and reports the landing.
struct FreshFall : PlayerCourse {
    void TestBody() override {}
    FallOutcome walkOff(Vec3 ledge, float threshold, float multiplier) {
        SetUp();
        fpc->normalFDTreshold = threshold;
        fpc->fallDamageMultiplier = multiplier;
        teleport(ledge, 180);
        game.frames(20);
        hold("Vertical", 1);
        game.seconds(2.5f);
        FallOutcome out{fpc->fallDistance, health->Health};
        TearDown();
        return out;
    }
};

FallOutcome walkOff(Vec3 ledge, float threshold, float multiplier) {
    return FreshFall().walkOff(ledge, threshold, multiplier);
}

// A landing after `height` of fall, exactly: the player stands on the floor and is told it was falling
// from that high.
TEST_F(Falls, LandingJudgesTheHeightAgainstTheThreshold) {
    struct Case {
        float height, multiplier, damage;
    };
    const Case cases[] = {
        {5.0f, 2, 0},   {5.5f, 2, 11},   {4.0f, 2, 0},
        {5.25f, 2, 10}, {6.0f, 1.5f, 9}, {std::nextafter(5.0f, 6.0f), 2, 10},
    };
    for (const Case& c : cases) {
        health->Health = 100;
        fpc->fallDamageMultiplier = c.multiplier;
        ASSERT_TRUE(cc->isGrounded());
        const float y = position().y;
        // The highest point that lies exactly `height` above the player's height.
        float top = y + c.height;
        while (top - y < c.height) top = std::nextafter(top, 100.0f);
        while (top - y > c.height) top = std::nextafter(top, 0.0f);
        ASSERT_EQ(top - y, c.height);
        fpc->highestPoint = top;
        fpc->falling = true;
        game.frames(1);
        EXPECT_FALSE(fpc->falling);
        EXPECT_EQ(position().y, y);
        EXPECT_EQ(fpc->fallDistance, c.height);
        EXPECT_FLOAT_EQ(health->Health, 100 - c.damage) << c.height << " x " << c.multiplier;
        game.frames(15);
    }
}

TEST_F(Falls, ADropOfFiveAndAHalfWithMultiplierTwoTakesEleven) {
    fpc->fallDamageMultiplier = 2;
    const float rest = position().y;
    // The first step of the fall happens before the highest point is taken.
    teleport({0, rest + 5.5f + 0.2f, -14});
    game.frames(2);
    EXPECT_TRUE(fpc->falling);
    EXPECT_NEAR(fpc->highestPoint, rest + 5.5f, 0.03f);
    game.seconds(1.5f);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(fpc->fallDistance, 5.5f, 0.03f);
    EXPECT_FLOAT_EQ(health->Health, 100 - 11);
    EXPECT_FLOAT_EQ(fpc->fallingDamageThreshold, fpc->normalFDTreshold);
}

TEST_F(Falls, WalkingOffALedgeMeasuresTheFallFromWhereTheFeetLeaveIt) {
    struct Case {
        Vec3 onLedge;
        float ledgeHeight;
    };
    for (const Case c : {Case{kOnLedge5, 5}, Case{kOnLedge55, 5.5f}}) {
        health->Health = 100;
        teleport(c.onLedge, 180);
        game.frames(20);
        ASSERT_TRUE(cc->isGrounded());
        hold("Vertical", 1);
        game.seconds(2.5f);
        release("Vertical");
        EXPECT_TRUE(cc->isGrounded());
        EXPECT_LT(position().y, 1.0f);
        EXPECT_FALSE(fpc->falling);
        // The capsule rolls over the edge before it leaves the ground: a little less than the ledge.
        EXPECT_LT(fpc->fallDistance, c.ledgeHeight);
        EXPECT_GT(fpc->fallDistance, c.ledgeHeight - 0.7f);
        EXPECT_FLOAT_EQ(health->Health, fpc->fallDistance > 5
                                            ? 100 - FirstPersonController::FallingDamage(fpc->fallDistance, 2)
                                            : 100);
    }
}

TEST_F(Falls, DamageStartsJustAboveTheThreshold) {
    // The same walk-off lands the same way every time: use its height as the threshold itself.
    const FallOutcome measured = walkOff(kOnLedge55, 100, 2);
    ASSERT_GT(measured.fallDistance, 4);
    EXPECT_FLOAT_EQ(measured.health, 100);

    const FallOutcome atThreshold = walkOff(kOnLedge55, measured.fallDistance, 2);
    EXPECT_FLOAT_EQ(atThreshold.fallDistance, measured.fallDistance);
    EXPECT_FLOAT_EQ(atThreshold.health, 100);

    const FallOutcome above = walkOff(kOnLedge55, std::nextafter(measured.fallDistance, 0.0f), 2);
    EXPECT_FLOAT_EQ(above.health, 100 - std::nearbyint(measured.fallDistance * 2));
}

TEST(FallingDamage, RoundsToTheNearestWholeNumberWithHalvesToEven) {
    struct Case {
        float distance, multiplier, damage;
    };
    const Case cases[] = {
        {5.5f, 2, 11}, {5.25f, 2, 10}, {5.75f, 2, 12}, {6.25f, 2, 12}, {2.5f, 1, 2},
        {3.5f, 1, 4},  {6.2f, 1, 6},   {6.8f, 1, 7},   {0, 2, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(FirstPersonController::FallingDamage(c.distance, c.multiplier), c.damage)
            << c.distance << " x " << c.multiplier;
}

TEST_F(Falls, NoDamageWhenFallsAreSwitchedOff) {
    fpc->applyDam = false;
    teleport({0, 8, -14});
    game.seconds(1.5f);
    EXPECT_GT(fpc->fallDistance, 6);
    EXPECT_FLOAT_EQ(health->Health, 100);
}

TEST_F(Falls, ALandingTiltsTheViewAndSwitchesTheHeadBobBackOn) {
    auto* holder = player().findChild("CamHolder");
    auto* bob = holder->getComponent<Grim_HeadBob>();
    game.seconds(3);  // the tilt of the first landing (at the start) wears off
    ASSERT_NEAR(angleBetween(holder->transform().localRotation(), Quat{}), 0, 0.01f);
    bob->settleSpeed = 0;  // keep the next tilt to measure it
    ASSERT_EQ(fpc->fallEffect.get(), holder);
    teleport({0, 4, -14});
    game.frames(3);
    EXPECT_TRUE(fpc->falling);
    EXPECT_FALSE(bob->enabled());
    game.seconds(1.2f);
    EXPECT_TRUE(cc->isGrounded());
    // 0.15 s after the landing the tilt is complete: 7 degrees of pitch, a little roll of yaw.
    EXPECT_TRUE(bob->enabled());
    const Vec3 e = holder->transform().localEulerAngles();
    EXPECT_NEAR(e.x, 7, 0.05f);
    const float yaw = e.y > 180 ? e.y - 360 : e.y;
    EXPECT_LE(std::fabs(yaw), 1.01f);
    // The hand item turns toward the same end rotation.
    auto* item = fpc->fallEffectItem.get();
    ASSERT_NE(item, nullptr);
    EXPECT_NEAR(angleBetween(item->transform().localRotation(), holder->transform().localRotation()), 0,
                0.1f);
    // The view stays tilted.
    game.seconds(1);
    EXPECT_NEAR(holder->transform().localEulerAngles().x, 7, 0.05f);
}

TEST_F(Falls, TheHeadBobSettlesTheTiltWhenItIsAskedTo) {
    auto* holder = player().findChild("CamHolder");
    auto* bob = holder->getComponent<Grim_HeadBob>();
    ASSERT_GT(bob->settleSpeed, 0);
    teleport({0, 4, -14});
    game.seconds(1.3f);
    ASSERT_TRUE(cc->isGrounded());
    game.seconds(3);
    EXPECT_NEAR(angleBetween(holder->transform().localRotation(), Quat{}), 0, 0.1f);
}

TEST_F(Falls, TheHighestPointOfAJumpCounts) {
    teleport({0, 0.92f, -14});
    game.frames(10);
    input().tapButton("Jump");
    game.frames(12);
    EXPECT_TRUE(fpc->falling);
    game.seconds(1.5f);
    EXPECT_TRUE(cc->isGrounded());
    // Jump speed 5 against twice the gravity: about 0.64 up and down again.
    EXPECT_NEAR(fpc->fallDistance, 25.0f / (2 * 9.81f * 2), 0.1f);
    EXPECT_FLOAT_EQ(health->Health, 100);
}

}  // namespace
}  // namespace hp::test
