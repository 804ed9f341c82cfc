// A level completion is saved whole or not at all. A child process plays completions of the levels
// in order (the completion panel's own code writes "LevelsUnlocked" and the level's stars) and is
// killed at seeded moments; every reopened store must hold the progress before some completion or
// after it, never the unlock without its stars or the stars without the unlock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>

#include "level/level_fixture.h"
#include "level/ui_controller.h"
#include "platform/store/prefs_store.h"
#include "support/game_fixture.h"
#include "support/killed_child.h"
#include "support/temp_folder.h"

namespace hp {
namespace {

constexpr float kFrame = 1.0f / 60;

// Child: completes level after level, one report byte after each completion's frame has ended.
[[noreturn]] void completeLevelsForever(const std::filesystem::path& dataDir, int reportFd) {
    GameConfig config;
    config.assetsDir = test::shippedAssets();
    config.dataDir = dataDir;
    GameHost game(std::move(config));
    const std::string level = test::levelSceneJson().dump();
    for (;;) {
        const int unlocked = game.services().prefs().getInt("LevelsUnlocked", 1);
        const int next = std::min(std::max(unlocked, 1), 10);
        std::vector<std::string> faults;
        if (!game.loadSceneText("Level" + std::to_string(next), level, faults)) _exit(3);
        game.engine().runFrame(kFrame);
        auto* ui = game.engine().find("UIController")->getComponent<UIController>();
        if (ui == nullptr) _exit(4);
        ui->LevelComplete();
        game.engine().runFrame(kFrame);
        game.services().prefs().waitForSaving();  // saved, not only started, before it is confirmed
        test::reportStep(reportFd);
    }
}

// Empty when the saved progress is what some number of whole completions leave; else what is wrong.
std::string halfWin(const PrefsStore& prefs) {
    const int unlocked = prefs.getInt("LevelsUnlocked", 0);
    for (int level = 1; level <= 9; ++level) {
        const bool completed = level < unlocked;
        if (prefs.hasKey("Level" + std::to_string(level) + "Stars") != completed) {
            return "\"LevelsUnlocked\" " + std::to_string(unlocked) + (completed ? " without " : " with ") +
                   "\"Level" + std::to_string(level) + "Stars\"";
        }
    }
    if (prefs.hasKey("Level10Stars") && unlocked != 10) return "\"Level10Stars\" before level 10 was open";
    return {};
}

TEST(SavedProgress, KilledCompletionIsSavedWholeOrNotAtAll) {
    std::mt19937 random(20261225);
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        test::TempFolder folder;
        // A seeded number of completions, then a seeded moment inside the next ones.
        const int completions = std::uniform_int_distribution<int>(0, 6)(random);
        const int extraMicroseconds = std::uniform_int_distribution<int>(0, 4000)(random);
        const test::KilledChild run =
            test::killAfterSteps([&](int reportFd) { completeLevelsForever(folder.path(), reportFd); },
                                 completions, std::chrono::microseconds(extraMicroseconds));
        ASSERT_EQ(run.fault, "");
        const int confirmed = static_cast<int>(run.confirmed);

        std::vector<std::string> log;
        auto prefs = PrefsStore::open(folder.path(), [&](std::string line) { log.push_back(line); });
        EXPECT_TRUE(log.empty()) << log.front();
        EXPECT_EQ(halfWin(*prefs), "");
        if (confirmed > 0) {
            EXPECT_GE(prefs->getInt("LevelsUnlocked"), std::min(confirmed + 1, 10))
                << "a confirmed win was lost";
        }
    }
}

}  // namespace
}  // namespace hp
