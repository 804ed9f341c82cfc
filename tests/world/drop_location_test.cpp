// Drop locations: crates tagged "MoneyCrate" counted in and out; reaching the goal takes the crates over
// and fires the two lists, the second one only at the level manager's objective threshold.
#include <gtest/gtest.h>

#include "level/game_manager.h"
#include "objectives/drop_location_script.h"
#include "world_fixture.h"

namespace hp::test {
namespace {

const Vec3 kDrop{0, 0, 0};

// A level with one drop location, four crates, a box with another tag and a bell. By default the
// first event list raises the game manager's objective count and the second its count of defeated
// enemies, so those two numbers tell which list fired and how often.
json dropScene(json dropFields) {
    json drop = {
        {"type", "DropLocationScript"},
        {"ConditionFullfilledEvents", {{{"target", "GameManager"}, {"op", "AnotherObjectiveDone"}}}},
        {"GameManagerObjectivesFulfilledEvents", {{{"target", "GameManager"}, {"op", "EnemyKilled"}}}}};
    // Replaces whole keys: a test that passes its own event list gets that list instead of the
    // default one, not both.
    drop.update(dropFields);
    json extra = json::array({triggerBox("Drop", kDrop, {3, 2, 3}, drop)});
    // The crates wait at x = 20, 22, 24 and 26, far from the drop location at the origin.
    for (int i = 0; i < 4; ++i)
        extra.push_back(movingBox("Crate" + std::to_string(i), "MoneyCrate", {20.0f + 2 * i, 0, 0}));
    extra.push_back(movingBox("Box", "Cube", {30, 0, 0}));
    // Silent until an event list calls Play on it, so "Audio/Reveal" counts how often the list
    // fired without touching the game manager's numbers.
    extra.push_back(objectAt("Bell", {0, 5, 0},
                             {{{"type", "AudioSource"}, {"clip", "Audio/Reveal"}, {"playOnAwake", false}}}));
    return levelScene({{"hasCutscene", false}}, extra);
}

struct DropFixture : WorldFixture {
    explicit DropFixture(json fields = json::object()) {
        load(dropScene(std::move(fields)));
        run(2);
    }
    DropLocationScript& drop() { return component<DropLocationScript>("Drop"); }
    GameManager& gm() { return component<GameManager>("GameManager"); }
    // Spreads the crates along z so they do not lie on one another: crates 0 to 3 go to -0.75,
    // -0.25, 0.25 and 0.75. `x` moves one aside when that is not enough.
    void bring(int crate, float x = 0) {
        place("Crate" + std::to_string(crate), {x, 0, 0.5f * crate - 0.75f});
    }
    // Goes to x = 40, beyond all starting places, and not back to where the crate came from.
    void takeAway(int crate) { place("Crate" + std::to_string(crate), {40, 0, 0}); }
};

TEST(DropLocation, StartsWithItsDefaults) {
    DropFixture f;
    EXPECT_EQ(f.drop().goalNumberCrates, 3);
    // High enough that the second list stays quiet unless a test sets its own threshold.
    EXPECT_EQ(f.drop().gameManagerObjectiveNumberToInvokeCertainEvents, 999);
    EXPECT_EQ(f.drop().currentNumberCrates, 0);
    EXPECT_TRUE(f.drop().list.empty());
}

TEST(DropLocation, TheThirdCrateFiresTheGoalAndTheCratesBelongToTheDropLocation) {
    DropFixture f;
    f.bring(0);
    f.bring(1);
    // No frame is run by the test after bring(), so the move itself must have delivered the
    // trigger event. Two crates are one short of the goal, and neither list may have fired.
    EXPECT_EQ(f.drop().currentNumberCrates, 2);
    EXPECT_EQ(f.gm().noOfObjectivesDone, 0);
    f.bring(2);
    EXPECT_EQ(f.drop().currentNumberCrates, 3);
    EXPECT_EQ(f.gm().noOfObjectivesDone, 1);
    ASSERT_EQ(f.drop().list.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        GameObject& crate = f.object("Crate" + std::to_string(i));
        // The list keeps the crates in the order they arrived, and holds the very objects, not
        // copies.
        EXPECT_EQ(f.drop().list[static_cast<size_t>(i)].get(), &crate);
        ASSERT_NE(crate.parent(), nullptr);
        EXPECT_EQ(crate.parent()->name(), "Drop");
        EXPECT_NEAR(crate.transform().position().z, 0.5f * i - 0.75f, 1e-4);  // kept where it was
    }
    // The default threshold of 999 is never reached.
    EXPECT_EQ(f.gm().enemiesDefeated, 0);
    EXPECT_EQ(f.soundCount("Audio/success"), 1);
}

TEST(DropLocation, OtherTagsChangeNothing) {
    // With a goal of 1, counting the box by mistake would fire the lists at once.
    DropFixture f(json{{"goalNumberCrates", 1}});
    f.place("Box", kDrop);
    EXPECT_EQ(f.drop().currentNumberCrates, 0);
    EXPECT_TRUE(f.drop().list.empty());
    EXPECT_EQ(f.gm().noOfObjectivesDone, 0);
    // Leaving must be filtered by tag as well, or the count would drop to -1.
    f.place("Box", {30, 0, 0});
    EXPECT_EQ(f.drop().currentNumberCrates, 0);
}

TEST(DropLocation, ACrateThatLeavesAndComesBackRunsTheWholeDeliveryAgainBothListsIncluded) {
    // The first list rings a bell; the threshold is the objective count the level stays at, so the
    // second list fires on every delivery.
    DropFixture f(json{{"gameManagerObjectiveNumberToInvokeCertainEvents", 0},
                       {"ConditionFullfilledEvents", {{{"target", "Bell"}, {"op", "Play"}}}}});
    f.bring(0);
    f.bring(1);
    f.bring(2);
    EXPECT_EQ(f.soundCount("Audio/Reveal"), 1);
    EXPECT_EQ(f.gm().enemiesDefeated, 1);
    // Takes out the middle crate, so the check below shows that the right entry is removed and the
    // others keep their order: 0, 1, 2 becomes 0, 2.
    f.takeAway(1);
    EXPECT_EQ(f.drop().currentNumberCrates, 2);
    ASSERT_EQ(f.drop().list.size(), 2u);
    EXPECT_EQ(f.drop().list[0].get(), &f.object("Crate0"));
    EXPECT_EQ(f.drop().list[1].get(), &f.object("Crate2"));
    EXPECT_EQ(f.soundCount("Audio/Reveal"), 1);  // leaving fires nothing
    EXPECT_EQ(f.gm().enemiesDefeated, 1);
    f.bring(1);
    EXPECT_EQ(f.drop().currentNumberCrates, 3);
    EXPECT_EQ(f.soundCount("Audio/Reveal"), 2);
    EXPECT_EQ(f.gm().enemiesDefeated, 2);
    // A returning crate joins at the back, so the order is now 0, 2, 1.
    EXPECT_EQ(f.drop().list.back().get(), &f.object("Crate1"));
    EXPECT_EQ(f.object("Crate1").parent()->name(), "Drop");
}

TEST(DropLocation, BothListsFireAgainOnARedelivery) {
    // The first list raises the objective count from 0 to 1 before the threshold is compared, so
    // the first delivery matches. The second delivery makes it 2 and no longer matches.
    DropFixture f(json{{"gameManagerObjectiveNumberToInvokeCertainEvents", 1}});
    f.bring(0);
    f.bring(1);
    f.bring(2);
    EXPECT_EQ(f.gm().noOfObjectivesDone, 1);
    EXPECT_EQ(f.gm().enemiesDefeated, 1);  // the count the first list just made is seen
    // The count falls to 2 and climbs back to 3; reaching the goal from below is what starts a
    // delivery again.
    f.takeAway(2);
    f.bring(2);
    EXPECT_EQ(f.gm().noOfObjectivesDone, 2);  // the first list again
    EXPECT_EQ(f.gm().enemiesDefeated, 1);     // 2 is not the threshold
}

TEST(DropLocation, AFourthCrateDoesNotDeliverAgain) {
    DropFixture f;
    // The fourth crate is set 1 to the side. It takes the count from 3 to 4, which is past the
    // goal and not at it, so nothing fires.
    for (int i = 0; i < 4; ++i) f.bring(i, i == 3 ? 1.0f : 0.0f);
    EXPECT_EQ(f.drop().currentNumberCrates, 4);
    EXPECT_EQ(f.gm().noOfObjectivesDone, 1);
    // Crates are taken over at a delivery, not on entry, so this late one keeps no parent.
    EXPECT_EQ(f.object("Crate3").parent(), nullptr);
}

TEST(DropLocation, EntriesAndExitsAreLogged) {
    DropFixture f;
    f.bring(0);
    f.takeAway(0);
    // The logged number is the count after the change: 1 on entering, 0 on leaving.
    EXPECT_EQ(f.logCount("Crate Crate0 entered Drop (1/3)"), 1);
    EXPECT_EQ(f.logCount("Crate Crate0 left Drop (0/3)"), 1);
}

}  // namespace
}  // namespace hp::test
