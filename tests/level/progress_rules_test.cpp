// The saved-progress rules on their own: unlocking, star boundaries, the best-stars rule, messages.
#include <gtest/gtest.h>

#include "level/level_progress.h"

namespace hp::progress {
namespace {

struct UnlockCase {
    int buildIndex;
    int stored;
    std::optional<int> expected;
};

TEST(LevelProgressRules, UnlockFollowsTheCompletedLevelAndNeverGoesDown) {
    const UnlockCase cases[] = {
        {1, 0, 2},  // first completion of level 1 on a fresh install
        {1, 1, 2},
        {3, 5, std::nullopt},  // replaying a lower level keeps what is unlocked
        {5, 5, 6},             // the newest unlocked level
        {5, 4, 6},
        {9, 9, 10},
        {10, 10, std::nullopt},  // the last level unlocks nothing
        {10, 3, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unlockAfterCompleting(c.buildIndex, c.stored), c.expected)
            << "level " << c.buildIndex << " with " << c.stored << " unlocked";
}

TEST(LevelProgressRules, StarBoundariesAreStrict) {
    struct Case {
        float elapsed;
        int stars;
    } cases[] = {{0, 3}, {149.9f, 3}, {150, 2}, {224.9f, 2}, {225, 1}, {300, 1}, {400, 1}};
    for (const auto& c : cases) EXPECT_EQ(starRating(c.elapsed, 300), c.stars) << "elapsed " << c.elapsed;
}

TEST(LevelProgressRules, BestStarsAreKept) {
    struct Case {
        int stars, stored;
        std::optional<int> write;
    } cases[] = {
        {3, 0, 3},
        {3, 3, 3},
        {3, 2, 3},  // three stars always written
        {2, 0, 2},
        {2, 1, 2},
        {2, 2, std::nullopt},
        {2, 3, std::nullopt},
        {1, 0, 1},
        {1, 1, std::nullopt},
        {1, 2, std::nullopt},  // a 1-star run after a 2-star run leaves 2
    };
    for (const auto& c : cases)
        EXPECT_EQ(bestStarsToStore(c.stars, c.stored), c.write) << c.stars << " stars over " << c.stored;
}

TEST(LevelProgressRules, KeysAndMessages) {
    EXPECT_EQ(starsKey(3), "Level3Stars");
    EXPECT_EQ(starsKey(10), "Level10Stars");
    EXPECT_EQ(failureMessage(0, 1), "You ran out of time.");
    EXPECT_EQ(failureMessage(1, 4), "You got caught.");
    EXPECT_EQ(failureMessage(4, 9), "You failed to stop Rusty.");
    for (int index : {1, 2, 3, 5, 10})
        EXPECT_EQ(failureMessage(2, index), "You were supposed to wait until the teacher was not looking.");
    EXPECT_EQ(failureMessage(2, 4), "You were supposed to wait until Rusty's brother was not looking.");
    EXPECT_FALSE(failureMessage(3, 1).has_value());
}

}  // namespace
}  // namespace hp::progress
