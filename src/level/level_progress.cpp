/*
 * Stateless rules that take the saved value or the run's figures as arguments and leave the store
 * to the caller; an empty optional means there is nothing to write or say.
 */
#include "level/level_progress.h"

namespace hp::progress {

std::string starsKey(int buildIndex) {
    return "Level" + std::to_string(buildIndex) + "Stars";
}

std::optional<int> unlockAfterCompleting(int buildIndex, int stored) {
    // Replaying an earlier level keeps the saved value: with 5 stored, finishing 3 returns
    // nothing, while finishing 5 returns 6.
    if (stored <= buildIndex && buildIndex <= kLastLevel - 1) return buildIndex + 1;
    return std::nullopt;
}

int starRating(float elapsed, float totalTime) {
    if (elapsed < 0.5f * totalTime) return 3;
    if (elapsed < 0.75f * totalTime) return 2;
    return 1;
}

std::optional<int> bestStarsToStore(int stars, int stored) {
    // Three stars are returned even over a stored 3; lower ratings only when they beat the saved
    // one, so 2 over 2 gives nothing.
    if (stars >= 3) return 3;
    if (stars == 2) return stored <= 1 ? std::optional<int>(2) : std::nullopt;
    return stored <= 0 ? std::optional<int>(1) : std::nullopt;
}

std::optional<std::string_view> failureMessage(int failedHow, int buildIndex) {
    switch (failedHow) {
        case kTimeRanOut:
            return "You ran out of time.";
        case kCaught:
            return "You got caught.";
        case kCaughtByDetentionWatcher:
            if (buildIndex == kBrotherLevel) return kBrotherBuildIndexMessage;
            return "You were supposed to wait until the teacher was not looking.";
        case kObjectiveFailed:
            return "You failed to stop Rusty.";
        default:
            return std::nullopt;
    }
}

}  // namespace hp::progress
