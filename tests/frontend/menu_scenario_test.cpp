// The loop through the real runner from an empty data folder: consent, main menu, level select, level 1,
// and back to the menu by the level's main-menu button (short opening) or its next button (level select).
#include <gtest/gtest.h>

#include <algorithm>

#include "support/game_fixture.h"

namespace hp::test {
namespace {

using nlohmann::json;

// The shipped scene's root is "MenuUI", unlike the "UI" root of the small fixture scene.
const std::string kMenu = "MenuUI/Mainmenu";

// The times leave room for what comes before them. The consent dialog stops time until the click
// at 0.5, so the nine-second opening ends near 9.5 and Play can be clicked at 10. The level select
// then has six seconds to appear before the click at 16.
json startLevelOneScript(json more = json::array()) {
    json script = json::array({
        {{"at", 0.5}, {"click", "MenuUI/ConsentLayer/ConsentDialog/Card/Yes"}},
        {{"at", 10.0}, {"click", kMenu + "/MMPanel/PlayButton"}},
        {{"at", 16.0}, {"click", kMenu + "/LSPanel/Grid/Level1Button"}},
    });
    // Extra actions go after the three clicks, so their times should be later than 16.
    for (auto& a : more) script.push_back(a);
    return script;
}

// Runs one headless session and returns its report, with the exit code in *code. The script file
// lives in a temporary folder that lasts until this function returns, so the run has to finish
// within it. Watching AdsManager is what fills report["watch"]["AdsManager"].
json run(const json& script, double seconds, int* code) {
    TempDir dir;
    auto path = writeFile(dir.path(), "script.json", script.dump());
    return runHallpass({"--headless", "--seconds", std::to_string(seconds), "--script", path.string(),
                        "--watch", "AdsManager"},
                       code);
}

// The report leaves out "placement" for calls that have none, so the key's presence is tested
// before it is read.
std::vector<std::string> adCalls(const json& report) {
    std::vector<std::string> out;
    for (auto& a : report["ads"])
        out.push_back(a.contains("placement")
                          ? a["call"].get<std::string>() + " " + a["placement"].get<std::string>()
                          : a["call"].get<std::string>());
    return out;
}

bool has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Returns list.size() when the item is not found, which makes a missing entry sort after every
// real one. The from argument may be at most list.size().
size_t indexOf(const std::vector<std::string>& list, const std::string& item, size_t from = 0) {
    auto it = std::find(list.begin() + static_cast<long>(from), list.end(), item);
    return static_cast<size_t>(it - list.begin());
}

TEST(MenuScenario, FromAnEmptyDataFolderIntoLevelOne) {
    int code = -1;
    json report = run(startLevelOneScript(), 30, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(report["scene"]["name"], "Level1");
    EXPECT_EQ(report["scene"]["index"], 1);

    const json& prefs = report["prefs"];
    EXPECT_EQ(prefs["showConsent"], 1);
    EXPECT_EQ(prefs["setConsent"], 1);
    EXPECT_EQ(prefs["currentLvl"], 1);
    EXPECT_EQ(prefs["NUMBER"], 1);
    EXPECT_EQ(prefs["Graphics"], 1);
    // Starting a level writes neither of these keys, so they must be absent and not merely zero.
    EXPECT_FALSE(prefs.contains("RATED"));
    EXPECT_FALSE(prefs.contains("LevelsUnlocked"));

    // An assertion, because the first element is read right after it.
    ASSERT_GE(report["analytics"].size(), 1u);
    const json& started = report["analytics"][0];
    EXPECT_EQ(started["event"], "LevelProgression");
    EXPECT_EQ(started["param"], "Started");
    EXPECT_EQ(started["value"], "Level1");
    // The event belongs to the click at 16, not to the later moment when the level scene has
    // loaded.
    EXPECT_NEAR(started["at"].get<double>(), 16.0, 0.05);

    // The facade's operations in the order the menu asked for them.
    auto ads = adCalls(report);
    const size_t banner = indexOf(ads, "SHOW_BANNER MainMenu");
    const size_t selection = indexOf(ads, "SHOW_INTERTITIAL SelectionScene");
    const size_t gameplay = indexOf(ads, "SHOW_INTERTITIAL Gameplay");
    // The search starts at the gameplay interstitial, so an earlier hide cannot satisfy the check.
    const size_t hide = indexOf(ads, "HIDE_BANNER", gameplay);
    EXPECT_TRUE(has(ads, "InitialiseAds"));
    EXPECT_LT(indexOf(ads, "InitialiseAds"), banner);  // the service started once the player answered
    EXPECT_LT(banner, selection);
    EXPECT_LT(selection, gameplay);
    EXPECT_LT(gameplay, hide);
    // Since a missing entry gives ads.size(), this last check together with the strict chain above
    // proves that all four calls were found.
    EXPECT_LT(hide, ads.size());
    // The banner comes with the menu, so a time of 9 or less would mean the opening had been cut
    // short.
    for (auto& a : report["ads"]) {
        if (a["call"] == "SHOW_BANNER" && a["placement"] == "MainMenu") {
            EXPECT_GT(a["at"].get<double>(), 9.0);
        }
    }

    // One facade, kept into the level.
    const json& facade = report["watch"]["AdsManager"];
    ASSERT_TRUE(facade.is_object());
    EXPECT_EQ(facade["path"], "AdsManager");
    EXPECT_TRUE(facade["components"].contains("AdsManager"));
}

TEST(MenuScenario, MainMenuButtonOfTheLevelReturnsThroughTheShortOpening) {
    int code = -1;
    // The run ends 2.5 seconds after the call at 31. That is enough for the two-second opening but
    // not for the nine-second one, so a visible PLAY shows that the short one ran.
    json report =
        run(startLevelOneScript({{{"at", 31.0}, {"call", "UIController.GoToMainMenu"}}}), 33.5, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(report["scene"]["name"], "Menu");
    EXPECT_TRUE(textVisible(report, "PLAY"));
    EXPECT_FALSE(textVisible(report, "DISCLAIMER"));
    EXPECT_FALSE(textVisible(report, "Before you play"));
    auto ads = adCalls(report);
    const size_t hide = indexOf(ads, "HIDE_BANNER", indexOf(ads, "SHOW_INTERTITIAL Gameplay") + 1);
    // Guards the search below, and shows that something was logged after the hide.
    ASSERT_LT(hide + 1, ads.size());
    // A second main-menu banner after leaving the level.
    EXPECT_LT(indexOf(ads, "SHOW_BANNER MainMenu", indexOf(ads, "SHOW_BANNER MainMenu") + 1), ads.size());
}

TEST(MenuScenario, NextButtonOfTheLevelOpensTheLevelSelect) {
    int code = -1;
    // Despite its name, LoadNextLevel is expected to lead to the menu scene with the level select
    // open, not straight into level 2.
    json report =
        run(startLevelOneScript({{{"at", 31.0}, {"call", "UIController.LoadNextLevel"}}}), 40.5, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(report["scene"]["name"], "Menu");
    EXPECT_TRUE(textVisible(report, "SELECT A LEVEL"));
    EXPECT_FALSE(textVisible(report, "PLAY"));
    EXPECT_TRUE(textVisible(report, "BACK"));  // the way back to the main menu is there
    bool next = false;
    for (auto& e : report["analytics"]) {
        // The default covers events without a "param" key, which would otherwise throw.
        if (e.value("param", "") == "Next") {
            next = true;
            EXPECT_EQ(e["value"], "Level1");
        }
    }
    // Without this flag the loop would pass when no such event was logged.
    EXPECT_TRUE(next);
}

}  // namespace
}  // namespace hp::test
