// The windowed game as a player starts it: --report writes its file (not standard output), and --help
// describes every flag, the controls and the data folder.
#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace hp::test {
namespace {

TEST(WindowedRun, ReportGoesToTheFileItNames) {
    TempDir dir;
    const auto file = dir.path() / "windowed-report.json";
    int code = -1;
    std::string out;
    runHallpass({"--scene", "Level1", "--seconds", "1", "--report", file.string()}, &code, &out);
    ASSERT_EQ(code, 0) << out;
    ASSERT_TRUE(std::filesystem::exists(file)) << out;
    std::ifstream in(file);
    auto report = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["scene"]["name"], "Level1");
    EXPECT_EQ(out.find("\"visibleTexts\""), std::string::npos);  // nothing of it on standard output
}

// A screenshot into a folder that is not there: the run says so and exits 2 rather than 0.
TEST(WindowedRun, AScreenshotThatCannotBeWrittenExitsWithTwo) {
    TempDir dir;
    const auto shot = dir.path() / "no-such-folder" / "shot.png";
    int code = -1;
    std::string out;
    runHallpass({"--scene", "Level1", "--seconds", "0.5", "--screenshot", shot.string()}, &code, &out);
    EXPECT_EQ(code, 2) << out;
    EXPECT_NE(
        out.find("hallpass: no screenshot was written to " + shot.string() + " (the log above says why)"),
        std::string::npos)
        << out;
    const auto good = dir.path() / "shot.png";
    runHallpass({"--scene", "Level1", "--seconds", "0.5", "--screenshot", good.string()}, &code, &out);
    EXPECT_EQ(code, 0) << out;
    EXPECT_TRUE(std::filesystem::exists(good)) << out;
}

TEST(WindowedRun, HelpDescribesEveryFlagTheControlsAndTheDataFolder) {
    std::string out;
    int code = -1;
    runHallpass({"--help"}, &code, &out);
    EXPECT_EQ(code, 0);
    for (const char* flag :
         {"--headless", "--scene", "--seconds", "--frames", "--dt", "--seed", "--script", "--data-dir",
          "--report", "--watch", "--assets", "--screenshot", "--validate", "--version", "--help"})
        EXPECT_NE(out.find(std::string("\n  ") + flag), std::string::npos) << flag << " is not described";
    for (const char* words :
         {"Controls", "W A S D", "Escape", "Gamepad", "Data folder", "prefs.sqlite", ".local/share/hallpass"})
        EXPECT_NE(out.find(words), std::string::npos) << words;
}

}  // namespace
}  // namespace hp::test
