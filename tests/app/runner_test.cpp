// The runner end to end: the real binary, its exit codes and its report.
#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace {
using namespace hp::test;

// Pins the report's format for whatever reads it: the twelve keys below must be there, and nothing
// else.
TEST(Runner, ReportHasTheAgreedTopLevelFields) {
    // Starts at a value the runner is not expected to exit with, so a code that was never filled
    // in cannot pass for success.
    int code = -1;
    auto report =
        runHallpass({"--headless", "--scene", "1", "--frames", "30", "--watch", "Main Camera"}, &code);
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(report.is_object());
    for (const char* key : {"scene", "frames", "time", "unscaledTime", "timeScale", "prefs", "analytics",
                            "ads", "sounds", "log", "visibleTexts", "watch"})
        EXPECT_TRUE(report.contains(key)) << key;
    // Together with the loop above this makes the list exact: a new top-level field fails here
    // until it is added to the list.
    EXPECT_EQ(report.size(), 12u);
    // The scene was asked for by number. The report gives both its number and its name; other
    // tests here ask by name.
    EXPECT_EQ(report["scene"]["index"], 1);
    EXPECT_EQ(report["scene"]["name"], "Level1");
    EXPECT_EQ(report["frames"], 30);
    // 30 frames at the default step of 1/60 s make 0.5 s.
    EXPECT_NEAR(report["unscaledTime"].get<double>(), 0.5, 1e-6);
    EXPECT_EQ(report["watch"]["Main Camera"]["path"], "Main Camera");

    // A watch of nothing shows as null, and standard error says so.
    std::string out;
    // The name is misspelt on purpose. A watch that matches nothing must not fail the run, so the
    // exit code stays 0 and the key is still present in the report, with null as its value.
    report =
        runHallpass({"--headless", "--scene", "1", "--frames", "3", "--watch", "Main Camra"}, &code, &out);
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(report["watch"]["Main Camra"].is_null());
    EXPECT_NE(
        out.find("hallpass: --watch \"Main Camra\": no object or component by that name or type at the end "
                 "of the run"),
        std::string::npos)
        << out;
}

// Takes a script through the whole program: read from a file, applied at 0.1 s, and still visible
// in the pose reported at the end of the run, 0.5 s in.
TEST(Runner, ScriptedTeleportShowsInTheWatch) {
    TempDir dir;
    auto script = writeFile(dir.path(), "s.json",
                            R"([{"at": 0.1, "teleport": "Main Camera", "position": [3, 2, 1], "yaw": 90}])");
    int code = -1;
    auto report = runHallpass({"--headless", "--scene", "Level1", "--seconds", "0.5", "--script",
                               script.string(), "--watch", "Main Camera"},
                              &code);
    ASSERT_EQ(code, 0);
    auto& w = report["watch"]["Main Camera"];
    // The values pass through floating-point transforms and JSON, so they are compared within a
    // tolerance.
    EXPECT_NEAR(w["position"][0].get<double>(), 3, 1e-4);
    EXPECT_NEAR(w["yaw"].get<double>(), 90, 1e-3);
}

// Exit code 2 stands for bad input from the caller, be it a flag or a script. A missing scene
// gives 1 instead, see AMissingSceneExitsWithOne.
TEST(Runner, BadFlagsAndScriptsExitWithTwo) {
    TempDir dir;
    auto bad = writeFile(dir.path(), "bad.json", R"([{"at": 1, "jump": true}])");
    std::string out;
    int code = -1;
    runHallpass({"--headless", "--frames", "x"}, &code, &out);
    EXPECT_EQ(code, 2);
    EXPECT_NE(out.find("--frames takes a whole number"), std::string::npos) << out;
    runHallpass({"--headless", "--script", bad.string()}, &code, &out);
    EXPECT_EQ(code, 2);
    // The runner passes on the parser's message with the script's path at its head, so the user
    // can tell which file is at fault.
    EXPECT_NE(out.find(bad.string() + ": /0: give exactly one of"), std::string::npos) << out;

    // Times that used to run no frame, freeze the game or loop for ever, and numbers that are not decimal.
    struct Case {
        std::vector<std::string> flags;
        const char* message;
    };
    // The limits, in numbers: 100000000 frames of 1/60 s are about 1.67 million seconds, far below
    // 1e300, while 0.001 s is shorter than a single frame of 0.0166667 s. 1e-300 and 1e-50 are
    // nonzero as doubles but would become 0 as floats. "0x10" is a number to the C library's
    // strtod, yet it must be refused.
    const Case cases[] = {
        {{"--seconds", "1e300"}, "--seconds 1e+300 at --dt 0.0166667 is more than 100000000 frames"},
        {{"--dt", "1e-300"}, "--dt takes a frame time in seconds from 0.0001 to 1"},
        {{"--dt", "1e-50"}, "--dt takes a frame time in seconds from 0.0001 to 1"},
        {{"--seconds", "0x10"}, "--seconds takes a number of seconds, not \"0x10\""},
        {{"--seconds", "0.001"}, "--seconds 0.001 is less than one frame of --dt 0.0166667"},
    };
    for (const Case& c : cases) {
        // The scene is a valid one, so only the flags of the case can cause the refusal.
        std::vector<std::string> args{"--headless", "--scene", "1"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        // Reset for each case; otherwise the 2 left by the case before could hide a run that set
        // no code.
        code = -1;
        runHallpass(args, &code, &out);
        EXPECT_EQ(code, 2) << c.message;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }

    // A script with a number no double holds is a bad script, not a crash.
    auto huge = writeFile(dir.path(), "huge.json", R"([{"at": 1e400, "press": "Fire1"}])");
    runHallpass({"--headless", "--script", huge.string()}, &code, &out);
    EXPECT_EQ(code, 2);
    EXPECT_NE(out.find(huge.string() + ": /0/at: number overflow parsing '1e400'"), std::string::npos) << out;
}

// A script that parses but names what is not there: the run goes on to its end and writes its report,
// then each action that could not be applied is named on standard error by its time, and the exit code
// is 2. A tap on a button that is there but hidden, and actions the run did not reach, are noted too,
// which alone is no fault.
TEST(Runner, ActionsThatCannotBeAppliedAreNamedAndExitWithTwo) {
    TempDir dir;
    // Five actions fall due within the 0.5 s run and name something that does not exist. The sixth
    // is valid but due 30 s into the scene, so it can only be counted as not reached.
    auto wrong = writeFile(dir.path(), "wrong.json", R"([
        {"at": 0.2, "click": "MyUI/NoSuchButton"},
        {"at": 0.3, "walkto": "Nowhere"},
        {"at": 0.4, "call": "Ghost", "op": "Vanish"},
        {"at": 0.42, "touch": "MyUI/NoSuchPad", "phase": "down"},
        {"scene": "Level1", "after": 0.45, "teleport": "Nobody", "position": [0, 0, 0]},
        {"scene": "Level1", "after": 30, "press": "Fire1"}])");
    std::string out;
    int code = -1;
    auto report = runHallpass(
        {"--headless", "--scene", "Level1", "--seconds", "0.5", "--script", wrong.string()}, &code, &out);
    EXPECT_EQ(code, 2) << out;
    // A caller can still inspect the run even though the exit code reports a failure.
    EXPECT_TRUE(report.is_object()) << "the report is still written";
    // One line for each of the six actions. Times from "at" read "at 0.2 s", while scene-timed
    // ones read "0.45 s into Level1".
    for (const std::string line : {
             ": at 0.2 s: no button \"MyUI/NoSuchButton\" to click",
             ": at 0.3 s: walkto: no object \"Nowhere\"",
             ": at 0.4 s: no object or component \"Ghost\" to call Vanish on",
             ": at 0.42 s: no UI element \"MyUI/NoSuchPad\" to touch",
             ": 0.45 s into Level1: no object \"Nobody\" to teleport",
             ": 1 action was not reached by the end of the run; the first is due 30 s into Level1",
         })
        EXPECT_NE(out.find("hallpass: " + wrong.string() + line), std::string::npos) << line << "\n" << out;

    // Here the targets exist but the button is not showing, and the last action is due at 9 s in a
    // run of 0.5 s. All three are noted.
    auto early = writeFile(
        dir.path(), "early.json",
        R"([{"at": 0.1, "click": "MyUI/InteractButton"}, {"at": 0.2, "touch": "MyUI/InteractButton"},
                               {"at": 9, "press": "Fire1"}])");
    runHallpass({"--headless", "--scene", "Level1", "--seconds", "0.5", "--script", early.string()}, &code,
                &out);
    // Notes alone leave the exit code at 0. Compare the first script, where names that match
    // nothing made it 2.
    EXPECT_EQ(code, 0) << out;
    for (const std::string line :
         {": at 0.1 s: button \"MyUI/InteractButton\" cannot be clicked now",
          ": at 0.2 s: \"MyUI/InteractButton\" is not on the screen now",
          ": 1 action was not reached by the end of the run; the first is due at 9 s"})
        EXPECT_NE(out.find("hallpass: " + early.string() + line), std::string::npos) << line << "\n" << out;
}

// The command line itself is well-formed and the fault lies in the assets, hence 1 and not 2.
TEST(Runner, AMissingSceneExitsWithOne) {
    std::string out;
    int code = -1;
    runHallpass({"--headless", "--scene", "Level99", "--frames", "1"}, &code, &out);
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("scenes/Level99.json: /: no such scene file"), std::string::npos) << out;
}

TEST(Runner, ValidateChecksEveryShippedScene) {
    std::string out;
    int code = -1;
    // Without "--assets" the scenes that come with the game are checked, so a broken one among
    // them fails this test.
    runHallpass({"--validate"}, &code, &out);
    EXPECT_EQ(code, 0) << out;
    TempDir assets;
    std::filesystem::create_directories(assets.path() / "scenes");
    // A minimal assets folder: build.json lists the one scene, and that scene uses a component
    // type that is not registered.
    writeFile(assets.path() / "scenes", "build.json", R"({"scenes": ["Broken"]})");
    writeFile(assets.path() / "scenes", "Broken.json",
              R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
    runHallpass({"--validate", "--assets", assets.path().string()}, &code, &out);
    // Validation faults share exit code 1 with a missing scene. The message names the file and the
    // JSON path down to the "type" value.
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("scenes/Broken.json: /objects/0/components/0/type: unknown component type \"Nope\""),
              std::string::npos)
        << out;
}

}  // namespace
