// The example level of docs/making-a-level.md ("Lost Homework", kept out of the game's build list): the
// guide shows its wiring file as it is, the committed scene is what the level tool builds from that
// file, it loads with no fault, and its routes end as the guide says at 30, 60 and 144 frames per
// second: the win route completes the level, the caught route gets the player caught.
#include <gtest/gtest.h>

#include "app/runner.h"
#include "app/script_player.h"
#include "level/game_manager.h"
#include "platform/files/run_program.h"
#include "support/game_fixture.h"

namespace hp::test {
namespace {

namespace fs = std::filesystem;

// Built from the source folder fixed at compile time, so the tests do not depend on the folder
// they are run from.
const fs::path kExamples = fs::path(HP_SOURCE_DIR) / "examples";

std::string exampleScene() {
    return readBytes(kExamples / "scenes" / "Homework.json");
}

// The tool writes into a temporary folder, so the committed scene is only read. The comparison is
// byte for byte: a difference in layout alone fails it too.
TEST(ExampleLevel, TheCommittedSceneIsWhatTheLevelToolBuildsFromTheWiring) {
    TempFolder out;
    ProgramResult r = runProgram(
        {"python3", (fs::path(HP_SOURCE_DIR) / "tools" / "levels" / "make_levels.py").string(), "--wiring",
         (kExamples / "levels" / "Homework.json").string(), "--out", out.path().string()});
    // Checked before the exit code, which says something about the tool only if the program ran at
    // all.
    ASSERT_TRUE(r.started) << r.output;
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(readBytes(out / "Homework.json"), exampleScene())
        << "run: tools/levels/make_levels.py --wiring examples/levels/Homework.json --out examples/scenes";
}

TEST(ExampleLevel, TheGuideShowsTheWiringFileAsItIs) {
    const std::string guide = readBytes(fs::path(HP_SOURCE_DIR) / "docs" / "making-a-level.md");
    const auto marker = guide.find("<!-- example-wiring:");
    ASSERT_NE(marker, std::string::npos);
    // Searching from the marker passes over any JSON block that stands earlier in the guide.
    const auto open = guide.find("```json\n", marker);
    ASSERT_NE(open, std::string::npos);
    const auto close = guide.find("```", open + 8);
    ASSERT_NE(close, std::string::npos);
    // The opening fence with its line break is 8 characters, so the JSON starts at open + 8 and is
    // close - open - 8 long: with open at 100 and close at 150, 42 characters from 108. The last
    // argument turns exceptions off; bad JSON gives a discarded value instead.
    const auto shown = nlohmann::json::parse(guide.substr(open + 8, close - open - 8), nullptr, false);
    ASSERT_FALSE(shown.is_discarded()) << "the guide's block is JSON";
    // Compared as parsed values, so spacing and the order of keys may differ between guide and
    // file, but the order of array entries may not.
    EXPECT_EQ(shown, nlohmann::json::parse(readBytes(kExamples / "levels" / "Homework.json")));
}

TEST(ExampleLevel, LoadsWithNoFault) {
    GameFixture f(1);
    std::vector<std::string> faults;
    auto built = f.game().loader().loadFromText(f.engine(), "Homework.json", exampleScene(), faults);
    EXPECT_TRUE(built.has_value());
    // Each fault becomes a failure of its own, so one run lists them all.
    for (auto& fault : faults) ADD_FAILURE() << fault;
    EXPECT_EQ(f.engine().buildIndexOf("Homework"), -1) << "no build index, no level-select slot";
}

// One run of a route: the script to play, the frame rate and seed to play it with, and the ending
// it must reach.
struct Play {
    const char* route;
    float fps;
    std::uint64_t seed;
    const char* shows;  // a text on screen at the end
    bool won;
};

class ExampleRoutes : public ::testing::TestWithParam<Play> {};

// Plays a route frame by frame with a fixed step. Actions are handed over by time and not by frame
// number, so one script serves every rate.
TEST_P(ExampleRoutes, EndAsTheGuideSays) {
    const Play p = GetParam();
    std::vector<ScriptAction> actions;
    std::string problem;
    ASSERT_TRUE(readRunnerScript((kExamples / "routes" / p.route).string(), actions, problem)) << problem;
    GameFixture f(p.seed);
    f.loadSceneText(exampleScene(), "Homework");
    ScriptPlayer script(f.game(), std::move(actions));
    Engine& e = f.engine();
    const float dt = 1.0f / p.fps;
    // 28 seconds of play whatever the rate: 840 frames at 30, 1680 at 60 and 4032 at 144.
    for (long i = 0, n = std::lround(28 * p.fps); i < n; ++i) {
        // The script acts first, then the steering, then the frame runs, so an action takes effect
        // in the frame it is due.
        script.beforeFrame(e.time().unscaledTime);
        f.game().steerBeforeFrame();
        e.runFrame(dt);
    }
    // A step the script could not carry out fails the test by itself, even if the ending happens
    // to be right.
    for (auto& q : script.problems()) ADD_FAILURE() << q;
    auto report = f.game().report({});
    EXPECT_TRUE(textVisible(report, p.shows)) << report["visibleTexts"].dump();
    auto* gm = e.findComponent<GameManager>(true);
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->levelCompleted, p.won);
    EXPECT_EQ(gm->noOfObjectivesDone, p.won ? 2 : 1) << "the homework is taken either way";
}

INSTANTIATE_TEST_SUITE_P(Routes, ExampleRoutes,
                         ::testing::Values(Play{"Homework-win.json", 30, 1, "LEVEL COMPLETE", true},
                                           Play{"Homework-win.json", 60, 2, "LEVEL COMPLETE", true},
                                           Play{"Homework-win.json", 144, 3, "LEVEL COMPLETE", true},
                                           Play{"Homework-caught.json", 30, 1, "You got caught.", false},
                                           Play{"Homework-caught.json", 60, 2, "You got caught.", false},
                                           Play{"Homework-caught.json", 144, 3, "You got caught.", false}),
                         [](const auto& info) {
                             // Gives names such as "Win30fps". GoogleTest allows only letters,
                             // digits and underscores here and needs each name to be unique; the
                             // cast to int keeps a decimal point out.
                             return std::string(info.param.won ? "Win" : "Caught") +
                                    std::to_string(static_cast<int>(info.param.fps)) + "fps";
                         });

}  // namespace
}  // namespace hp::test
