// Saved progress of the levels: the store keys, the unlock rule, the star rating and the best-stars rule,
// and the failure panel's messages. Pure rules, so the panels and the tests share one definition.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hp::progress {

// Store keys.
inline constexpr std::string_view kLevelsUnlocked = "LevelsUnlocked";
inline constexpr std::string_view kCurrentLevel = "currentLvl";
inline constexpr std::string_view kGraphics = "Graphics";
// "Level3Stars" for build index 3.
std::string starsKey(int buildIndex);

// The last level: completing it unlocks nothing further.
inline constexpr int kLastLevel = 10;

// The new "LevelsUnlocked" after completing the level at `buildIndex` while `stored` is saved, or nothing
// when the saved value stays as it is.
std::optional<int> unlockAfterCompleting(int buildIndex, int stored);

// Stars for a run that took `elapsed` of `totalTime` seconds: 3 under half the time, 2 under three
// quarters, 1 otherwise (both limits strict).
int starRating(float elapsed, float totalTime);

// What to store for a run rated `stars` when `stored` is saved, or nothing when the saved best stands.
std::optional<int> bestStarsToStore(int stars, int stored);

// Failure codes and what the failure panel says for them.
enum FailedHow : int { kTimeRanOut = 0, kCaught = 1, kCaughtByDetentionWatcher = 2, kObjectiveFailed = 4 };
inline constexpr std::string_view kBrotherBuildIndexMessage =
    "You were supposed to wait until Rusty's brother was not looking.";
// The message for `failedHow` in the scene at `buildIndex`; nothing for a code the panel does not know.
std::optional<std::string_view> failureMessage(int failedHow, int buildIndex);
// The level whose detention-style catch is by Rusty's brother.
inline constexpr int kBrotherLevel = 4;

}  // namespace hp::progress
