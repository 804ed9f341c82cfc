// The whole game in one run of the runner: assets/routes/WholeGame.json from an empty data folder plays the
// consent dialog, the main menu and then every level in order through the level select, each won by its
// own win route (the script plays them) and left by the completion panel's NEXT. It ends on the level
// select with every level it played showing its stars and the next one open; a second launch on the same
// data folder shows the same. The wall time of the run is printed and kept in the test's report.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "support/game_fixture.h"
#include "support/temp_folder.h"

namespace hp::test {
namespace {

using nlohmann::json;

const std::string kGrid = "MenuUI/Mainmenu/LSPanel/Grid/";
constexpr int kLastLevel = 10;

std::filesystem::path wholeGame() {
    return shippedAssets() / "routes" / "WholeGame.json";
}

json readJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    return json::parse(in);
}

// The levels the script plays, in its order ("play": "LevelN-win.json"), and how long to run it: each
// level's NEXT, the level select's click, the menu's ten seconds of loading and the nine of leaving a
// level, with room to spare; the start's consent and main menu; and a while on the level select at the end.
struct Plan {
    std::vector<int> levels;
    double seconds = 30;
};

Plan readPlan() {
    Plan plan;
    const json script = readJson(wholeGame());
    for (const auto& a : script["actions"]) {
        if (a.contains("play")) {
            const std::string route = a["play"];
            plan.levels.push_back(std::stoi(route.substr(5, route.find('-') - 5)));
        } else if (a.value("click", "").ends_with("LevelCompletePanel/Window/Next")) {
            plan.seconds += a["after"].get<double>() + 25;
        }
    }
    return plan;
}

std::vector<std::string> starWatches(int levels) {
    std::vector<std::string> args;
    for (int n = 1; n <= levels; ++n)
        for (int s = 1; s <= 3; ++s) {
            args.push_back("--watch");
            args.push_back(kGrid + "Level" + std::to_string(n) + "Button/FilledStars/Star" +
                           std::to_string(s));
        }
    return args;
}

int starsShown(const json& report, int level) {
    int shown = 0;
    for (int s = 1; s <= 3; ++s) {
        const std::string path =
            kGrid + "Level" + std::to_string(level) + "Button/FilledStars/Star" + std::to_string(s);
        if (report["watch"].contains(path) && report["watch"][path]["active"] == true) ++shown;
    }
    return shown;
}

// What the level select must show after the levels of `plan`: each played level's best stars (3, as every
// win route is a 3-star run) and, if the last level was not among them, the next level open.
void expectProgress(const json& report, const Plan& plan, const std::string& when) {
    const int last = plan.levels.back();
    EXPECT_EQ(report["scene"]["name"], "Menu") << when;
    EXPECT_TRUE(textVisible(report, "SELECT A LEVEL")) << when << ": " << report["visibleTexts"].dump();
    // Finishing the last level opens nothing more: ten levels open once the ninth is done.
    EXPECT_EQ(report["prefs"]["LevelsUnlocked"], std::min(last + 1, kLastLevel)) << when;
    for (int n : plan.levels) {
        const std::string key = "Level" + std::to_string(n) + "Stars";
        EXPECT_EQ(report["prefs"][key], 3) << when << ": " << key;
        EXPECT_EQ(starsShown(report, n), 3) << when << ": stars on the button of level " << n;
    }
    for (int n = last + 1; n <= kLastLevel; ++n)
        EXPECT_EQ(starsShown(report, n), 0) << when << ": level " << n;
}

TEST(WholeGame, OneRunFromAnEmptyDataFolderWinsTheLevelsInOrderAndASecondLaunchShowsThem) {
    const Plan plan = readPlan();
    ASSERT_FALSE(plan.levels.empty());
    for (size_t i = 0; i < plan.levels.size(); ++i)
        EXPECT_EQ(plan.levels[i], static_cast<int>(i) + 1) << "the levels are played in order from level 1";

    TempFolder data;
    std::vector<std::string> args = {"--headless",
                                     "--scene",
                                     "Menu",
                                     "--script",
                                     wholeGame().string(),
                                     "--seconds",
                                     std::to_string(plan.seconds),
                                     "--data-dir",
                                     data.path().string()};
    for (auto& w : starWatches(kLastLevel)) args.push_back(w);
    const auto began = std::chrono::steady_clock::now();
    int code = -1;
    std::string output;
    json report = runHallpass(args, &code, &output);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::cout << "whole game: " << plan.levels.size() << " levels, " << plan.seconds << " s of play in "
              << wall << " s wall time\n";
    RecordProperty("levels", static_cast<int>(plan.levels.size()));
    RecordProperty("wall_seconds", std::to_string(wall));
    ASSERT_EQ(code, 0) << output;
    ASSERT_TRUE(report.is_object());
    // Every click landed (a route's walk may end "stuck" against what it walked to; that is not a fault).
    for (const auto& line : report["log"]) {
        const std::string text = line.get<std::string>();
        EXPECT_TRUE(text.find("to click") == std::string::npos &&
                    text.find("cannot be clicked") == std::string::npos)
            << text;
    }
    expectProgress(report, plan, "after the run");
    std::vector<std::string> progression, expected;
    for (const auto& e : report["analytics"])
        if (e["event"] == "LevelProgression")
            progression.push_back(e["param"].get<std::string>() + " " + e["value"].get<std::string>());
    for (int n : plan.levels)
        for (const char* step : {"Started", "Completed", "Next"})
            expected.push_back(std::string(step) + " Level" + std::to_string(n));
    EXPECT_EQ(progression, expected);

    // The second launch: no consent dialog any more, PLAY, and the level select as the run left it.
    json play = json::array();
    json click = json::object();
    click["at"] = 10.0;
    click["click"] = "MenuUI/Mainmenu/MMPanel/PlayButton";
    play.push_back(click);
    const auto script = writeFile(data.path(), "second-launch.json", play.dump());
    args = {"--headless", "--scene", "Menu",       "--script",          script.string(),
            "--seconds",  "18",      "--data-dir", data.path().string()};
    for (auto& w : starWatches(kLastLevel)) args.push_back(w);
    json again = runHallpass(args, &code, &output);
    ASSERT_EQ(code, 0) << output;
    EXPECT_FALSE(textVisible(again, "YES, AGREE")) << "the consent was answered in the first run";
    expectProgress(again, plan, "on the second launch");
}

}  // namespace
}  // namespace hp::test
