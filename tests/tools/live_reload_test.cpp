// Live reload in a running headless game, on a copy of the game's files: a saved scene, prefab or level
// source reloads with the player kept where they stood and the level's clock where it was; a change with
// faults keeps the running scene and reports the faults, the same lines `hallpass --validate` prints,
// until a later save fixes them. Both ways of watching (inotify and polling) are played.
#include "app/live_reload.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "app/faults_panel.h"
#include "level/game_manager.h"
#include "level_copy.h"
#include "platform/ui/ui_system.h"

namespace hp::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// One step size for all the frames here, so frame counts read as time: 30 frames are half a
// second.
constexpr float kDt = 1.0f / 60;

// Frames with the live reload between them, until it tried a reload (the save is seen by the kernel's
// or the file system's clock, so a frame may pass before it shows). False when none came in a second.
bool untilReloadTried(GameFixture& f, LiveReload& live) {
    // The limit is wall time, since the game's clock moves only when a frame is run and says
    // nothing about when a save becomes visible.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < until) {
        // True means tried, not succeeded: a reload refused for its faults ends the wait as well.
        // It returns before another frame runs, so callers see the scene just as the reload left
        // it and can compare positions tightly.
        if (live.beforeFrame()) return true;
        f.frames(1, kDt);
        live.afterFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

Vec3 positionOf(GameFixture& f, const std::string& path) {
    return f.object(path).transform().position();
}

// Saves the scene with the cabinet at a new x, which gives the tests a harmless change they can
// recognise in the running game.
void moveCabinet(const fs::path& scene, float x) {
    LevelCopy::editJson(scene, [x](json& s) {
        json* cabinet = findSceneObject(s["objects"], "KeyCabinet");
        // A failed ASSERT leaves only this lambda; editJson then goes on and saves the file
        // without the move.
        ASSERT_NE(cabinet, nullptr);
        (*cabinet)["position"][0] = x;
    });
}

// Runs each test once per watch method, on its own copy of the files, with Level1 loaded and the
// player away from the start.
class LiveReloadTest : public ::testing::TestWithParam<FileWatch::Method> {
  protected:
    void SetUp() override {
        fixture.loadScene("Level1");
        // Made after the scene is loaded, so there is a current scene whose files it can watch.
        live = std::make_unique<LiveReload>(fixture.game(), std::nullopt, GetParam());
        // With no interval, polling looks at the files on every call, and a save is not held back
        // until the next look is due.
        live->watch().setPollInterval(std::chrono::milliseconds(0));
        fixture.frames(30, kDt);
        // The player walks off from the start (-13, 0.92, 0) and turns: somewhere a reload must not undo.
        GameObject& player = fixture.object("Player");
        player.transform().setPositionAndRotation({-7.5f, 0.92f, 0.6f}, Quat::euler(0, 35, 0));
        fixture.frames(20, kDt);
        // Read back after the frames and not taken from the values set above, since the simulation
        // may have shifted the player a little in between.
        stood = player.transform().position();
        facing = player.transform().rotation();
    }
    // The order of these members matters: the copy must exist before the fixture opens its assets,
    // and the fixture before the live reload that refers to its game. They are destroyed the other
    // way round, so the folder goes last.
    LevelCopy files;
    GameFixture fixture{1, files.assets()};
    std::unique_ptr<LiveReload> live;
    Vec3 stood;
    Quat facing;
};

TEST_P(LiveReloadTest, ASavedSceneReloadsWithThePlayerWhereTheyStood) {
    // Kept for its address only. The reload replaces the scene's objects, so it must not be
    // dereferenced afterwards.
    GameObject* before = &fixture.object("Player");
    EXPECT_FALSE(live->beforeFrame()) << "nothing saved, nothing reloaded";
    moveCabinet(files.scene("Level1"), -9.0f);
    ASSERT_TRUE(untilReloadTried(fixture, *live));
    EXPECT_TRUE(live->faults().empty());
    EXPECT_EQ(live->reloads(), 1);
    EXPECT_NE(&fixture.object("Player"), before) << "the scene was built anew";
    EXPECT_NEAR(positionOf(fixture, "Pickups/KeyCabinet").x, -9.0f, 1e-4f) << "the change is in";
    Vec3 now = positionOf(fixture, "Player");
    EXPECT_NEAR((now - stood).length(), 0.0f, 1e-4f);
    Vec3 look = fixture.object("Player").transform().forward();
    // Compares the directions looked in and not the quaternions, because a quaternion and its
    // negative are the same rotation.
    EXPECT_NEAR((look - facing * Vec3::forward()).length(), 0.0f, 1e-3f);
    // ... and the level's first frames, the player's start among them, do not put them back.
    fixture.frames(30, kDt);
    live->afterFrame();
    // Looser than the check right after the reload, since the player has been simulated for half a
    // second by now.
    EXPECT_LT((positionOf(fixture, "Player") - stood).length(), 0.1f);
}

TEST_P(LiveReloadTest, AnEditorsSaveInStepsIsOneReloadWithNoFault) {
    // Some editors move the old file aside as a backup, then write the new one: for a moment the scene
    // file is not there.
    const fs::path scene = files.scene("Level1");
    // Read before the rename, while the file is still at its usual path.
    json s = json::parse(readBytes(scene));
    (*findSceneObject(s["objects"], "KeyCabinet"))["position"][0] = -9.0f;
    fs::path backup = scene;
    backup += "~";
    // Both steps are done before the live reload looks again, so it may have a removal and a
    // creation to deal with at once. They must count as one save, and the missing file must not be
    // reported as a fault.
    fs::rename(scene, backup);
    writeBytes(scene, s.dump(1));
    ASSERT_TRUE(untilReloadTried(fixture, *live));
    EXPECT_TRUE(live->faults().empty()) << live->faults().front();
    EXPECT_EQ(live->reloads(), 1);
    EXPECT_NEAR(positionOf(fixture, "Pickups/KeyCabinet").x, -9.0f, 1e-4f);
    fixture.frames(5, kDt);
    // Frames have passed since the reload, so a late notice of the same save would show up here.
    EXPECT_FALSE(live->beforeFrame()) << "one save, one reload";
}

TEST_P(LiveReloadTest, AFaultyChangeKeepsTheRunningSceneAndReportsItsFaultsUntilFixed) {
    GameObject* before = &fixture.object("Player");
    const fs::path scene = files.scene("Level1");
    // One good change and one bad one in the same save: the cabinet moves to -9 and gets an
    // unknown component. If the cabinet moved in the running game, the file would have been
    // applied in part.
    LevelCopy::editJson(scene, [](json& s) {
        json* cabinet = findSceneObject(s["objects"], "KeyCabinet");
        ASSERT_NE(cabinet, nullptr);
        (*cabinet)["position"][0] = -9.0f;
        (*cabinet)["components"].push_back(json::object({{"type", "NoSuchComponent"}}));
    });
    ASSERT_TRUE(untilReloadTried(fixture, *live));
    EXPECT_EQ(live->reloads(), 0);
    ASSERT_FALSE(live->faults().empty());
    // A fault starts with the file's name and the path inside its JSON, which is how a level maker
    // finds the place.
    EXPECT_NE(live->faults().front().find("Level1.json: /objects/"), std::string::npos)
        << live->faults().front();
    EXPECT_NE(live->faults().front().find("NoSuchComponent"), std::string::npos) << live->faults().front();
    // The running scene is the one from before, untouched, and plays on.
    EXPECT_EQ(&fixture.object("Player"), before);
    // Still the x from before the save, so not even the valid half of the change came through.
    EXPECT_NEAR(positionOf(fixture, "Pickups/KeyCabinet").x, -10.0f, 1e-4f);
    fixture.frames(10, kDt);
    // A file that failed is not tried again until it is saved again, and an uneventful look does
    // not clear the fault list.
    EXPECT_FALSE(live->beforeFrame()) << "the faults stay until the next save";
    EXPECT_FALSE(live->faults().empty());

    // Takes out the last component, the one added above, and leaves the move in the file. The
    // reload that follows must therefore bring the cabinet to -9.
    LevelCopy::editJson(scene, [](json& s) {
        json* cabinet = findSceneObject(s["objects"], "KeyCabinet");
        ASSERT_NE(cabinet, nullptr);
        (*cabinet)["components"].erase((*cabinet)["components"].size() - 1);
    });
    ASSERT_TRUE(untilReloadTried(fixture, *live));
    EXPECT_TRUE(live->faults().empty());
    EXPECT_EQ(live->reloads(), 1);
    EXPECT_NEAR(positionOf(fixture, "Pickups/KeyCabinet").x, -9.0f, 1e-4f);
    // The player's place survives the refused reload as well as the good one.
    EXPECT_LT((positionOf(fixture, "Player") - stood).length(), 1e-4f);
}

TEST_P(LiveReloadTest, ASavedPrefabReloadsTheScenesThatUseIt) {
    // The list must hold what the scene uses indirectly too: prefabs, materials, textures and
    // sounds, not just the scene file.
    const auto& watched = live->watchedFiles();
    // Turns a path under the assets folder into absolute, normalised form before searching, since
    // the entries are compared as whole paths.
    auto watches = [&](const std::string& rel) {
        return std::find(watched.begin(), watched.end(),
                         fs::absolute(files.assets() / rel).lexically_normal()) != watched.end();
    };
    EXPECT_TRUE(watches("prefabs/Waypoint.json"));
    EXPECT_TRUE(watches("prefabs/Teacher.json"));
    EXPECT_TRUE(watches("materials.json"));
    EXPECT_TRUE(watches("Textures/Star.png")) << "a sprite the HUD names without its extension";
    EXPECT_TRUE(watches("Textures/BlockWall.png")) << "a texture of the material library";
    EXPECT_TRUE(watches("Audio/ButtonClick.wav")) << "a clip by resource path";
    EXPECT_FALSE(watches("prefabs/ShowerPerson.json")) << "Level 1 has no shower";
    // Changes the prefab and not the scene, so the new child can reach the running level only if
    // the prefab file is read again.
    LevelCopy::editJson(files.assets() / "prefabs" / "Waypoint.json", [](json& p) {
        p["children"] = json::array({json::object({{"name", "RouteMark"}})});
    });
    ASSERT_TRUE(untilReloadTried(fixture, *live));
    EXPECT_TRUE(live->faults().empty());
    EXPECT_NE(fixture.engine().findIncludingInactive("Threats/TeacherRouteEast/RouteMark"), nullptr)
        << "the prefab was read again, not taken from the loader's cache";
}

TEST_P(LiveReloadTest, TheLevelsClockIsKeptAcrossAReload) {
    auto* manager = fixture.engine().findComponent<GameManager>(true);
    ASSERT_NE(manager, nullptr);
    // Far from the level's full time, so a clock that was reset cannot pass for one that was kept.
    manager->currentTimeValue = 123.5f;
    moveCabinet(files.scene("Level1"), -9.5f);
    ASSERT_TRUE(untilReloadTried(fixture, *live));
    // The new level's first frame runs before the check, and its 1/60 s is more than the 0.001
    // allowed below. The clock must therefore neither start afresh nor count down during that
    // frame.
    fixture.frames(1, kDt);
    live->afterFrame();
    // Looked up again because the reload replaced the scene; the earlier pointer belongs to the
    // old one.
    manager = fixture.engine().findComponent<GameManager>(true);
    ASSERT_NE(manager, nullptr);
    EXPECT_NEAR(manager->currentTimeValue, 123.5f, 1e-3f) << "not the level's full 300 s";
}

// A level maker who saves while playing stays in play: no title card, no task intro, the controls on
// and the countdown running on from where it stood. One who saves before START sees the opening again.
TEST_P(LiveReloadTest, ALevelInPlayStaysInPlayAndOneAtItsIntroOpensAgain) {
    // Asks for the state in the hierarchy, so a panel under a switched-off parent counts as not
    // shown.
    auto shows = [&](const std::string& path) { return fixture.object(path).activeInHierarchy(); };
    // Before START: the opening plays again.
    moveCabinet(files.scene("Level1"), -9.5f);
    ASSERT_TRUE(untilReloadTried(fixture, *live));
    fixture.frames(1, kDt);
    live->afterFrame();
    EXPECT_TRUE(shows("MyUI/LevelTitle"));
    // Time for the title card to give way to the intro panel, whose button starts the level.
    fixture.seconds(6, kDt);
    ASSERT_TRUE(shows("MyUI/IntroPanel"));
    ASSERT_TRUE(fixture.game().ui()->clickButton(fixture.object("MyUI/IntroPanel/Window/StartButton")));
    fixture.seconds(2, kDt);
    auto* manager = fixture.engine().findComponent<GameManager>(true);
    ASSERT_TRUE(manager && manager->gameStarted);
    // Taken just before the save, as the mark the countdown must go on from.
    const float left = manager->currentTimeValue;

    moveCabinet(files.scene("Level1"), -9.0f);
    ASSERT_TRUE(untilReloadTried(fixture, *live));
    // Looks after every frame and not just at the end, so an opening panel that flashes up for a
    // single frame fails too.
    for (int i = 0; i < 60; ++i) {
        fixture.frames(1, kDt);
        live->afterFrame();
        for (const char* opening : {"MyUI/LevelTitle", "MyUI/IntroPanel", "MyUI/FadePanel"})
            ASSERT_FALSE(shows(opening)) << opening << " on frame " << i << " after the reload";
    }
    EXPECT_TRUE(shows("MyUI/Controls"));
    manager = fixture.engine().findComponent<GameManager>(true);
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->gameStarted);
    EXPECT_LT(manager->currentTimeValue, left);
    // The 60 frames above are one second, so the clock should stand near left - 1. The two bounds
    // rule out a stopped clock as well as one that jumped.
    EXPECT_GT(manager->currentTimeValue, left - 1.5f) << "the clock ran on from where it stood";
}

// Here the source is edited and not the scene, so the change has to pass through the level tool
// into the scene file and from there into the running game.
TEST_P(LiveReloadTest, AChangedLevelSourceIsRebuiltByTheLevelTool) {
    const fs::path wiring = files.levels() / "Level1.json";
    LevelCopy::editJson(wiring, [](json& w) {
        json* cabinet = nullptr;
        // The cabinet sits inside one of the wiring file's groups, so each group is searched until
        // the first match.
        for (auto& g : w["groups"])
            if (!cabinet) cabinet = findSceneObject(g["children"], "KeyCabinet");
        ASSERT_NE(cabinet, nullptr);
        (*cabinet)["position"][0] = -8.5f;
    });
    ASSERT_TRUE(untilReloadTried(fixture, *live));
    EXPECT_TRUE(live->faults().empty()) << live->faults().front();
    EXPECT_NEAR(positionOf(fixture, "Pickups/KeyCabinet").x, -8.5f, 1e-4f);
    EXPECT_LT((positionOf(fixture, "Player") - stood).length(), 1e-4f);
    json built = json::parse(readBytes(files.scene("Level1")));
    // An exact comparison is fine because -8.5 has an exact binary form.
    EXPECT_EQ((*findSceneObject(built["objects"], "KeyCabinet"))["position"][0], -8.5)
        << "the tool wrote the scene";
    // The tool's output is the very scene being played, so without this rule each rebuild would
    // set off another reload.
    EXPECT_FALSE(live->beforeFrame()) << "the tool's own write is not a second change";

    // A wiring file that is not JSON stops the tool: its fault shows and the scene plays on.
    writeBytes(wiring, "{\"number\": 1,");
    // The attempt counts as tried although the tool failed, so the wait ends here and the faults
    // can be read.
    ASSERT_TRUE(untilReloadTried(fixture, *live));
    ASSERT_FALSE(live->faults().empty());
    EXPECT_NE(live->faults().front().find("Level1.json: not valid JSON"), std::string::npos)
        << live->faults().front();
    // The cabinet stays where the last good build put it.
    EXPECT_NEAR(positionOf(fixture, "Pickups/KeyCabinet").x, -8.5f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Methods, LiveReloadTest,
                         ::testing::Values(FileWatch::Method::Notify, FileWatch::Method::Poll),
                         [](const auto& info) {
                             // Becomes the ending of each test's name, so a failure shows which
                             // way of watching it came from.
                             return info.param == FileWatch::Method::Notify ? std::string("Notify")
                                                                            : std::string("Poll");
                         });

// The scene is played from the assets folder while its wiring file stays under examples, so the
// live reload has to find the source there and rebuild this level alone.
TEST(LiveReloadOfALevelOutsideTheList, RebuildsItsOwnWiringFileOnly) {
    LevelCopy files;
    fs::copy_file(files.examples() / "scenes" / "Homework.json", files.scene("Homework"));
    // The bytes from before, to show at the end that the tool did not write this scene again.
    const std::string level1 = readBytes(files.scene("Level1"));
    GameFixture fixture(1, files.assets());
    // Loaded before the live reload is made, as in the fixture above.
    fixture.loadScene("Homework");
    LiveReload live(fixture.game());
    fixture.frames(10, kDt);
    LevelCopy::editJson(files.examples() / "levels" / "Homework.json", [](json& w) {
        json* cabinet = nullptr;
        for (auto& g : w["groups"])
            if (!cabinet) cabinet = findSceneObject(g["children"], "Cabinet");
        ASSERT_NE(cabinet, nullptr);
        (*cabinet)["position"][0] = -8.0f;
    });
    ASSERT_TRUE(untilReloadTried(fixture, live));
    EXPECT_TRUE(live.faults().empty()) << live.faults().front();
    EXPECT_NEAR(positionOf(fixture, "Pickups/Cabinet").x, -8.0f, 1e-4f);
    EXPECT_EQ(readBytes(files.scene("Level1")), level1) << "the game's levels were left alone";
}

// Breaks one scene in two ways and follows the faults along three paths: the engine's own load,
// the command line's output and the panel's text. All three must give the same lines.
TEST(FaultsPanel, ShowsTheLinesThatValidatePrints) {
    LevelCopy files;
    LevelCopy::editJson(files.scene("Level1"), [](json& s) {
        json* cabinet = findSceneObject(s["objects"], "KeyCabinet");
        ASSERT_NE(cabinet, nullptr);
        (*cabinet)["components"].push_back(json::object({{"type", "NoSuchComponent"}}));
        (*cabinet)["layer"] = "NoSuchLayer";
    });
    GameFixture fixture(1, files.assets());
    // A load with faults returns false and leaves them in lastLoadFaults, where the next line
    // picks them up.
    EXPECT_FALSE(fixture.engine().loadSceneNow("Level1"));
    const std::vector<std::string> faults = fixture.engine().lastLoadFaults();
    // At least one each for the unknown component and the unknown layer; later checks use the real
    // count.
    ASSERT_GE(faults.size(), 2u);

    int code = 0;
    std::string output;
    // Validates the same changed folder, so its output can be compared with the faults the engine
    // gathered.
    runHallpass({"--validate", "--assets", files.assets().string()}, &code, &output);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(output, validateText(faults)) << "the panel's lines, then the verdict";

    UiDrawList list;
    drawFaultsPanel(list, faults, true, 1280, 720);
    std::vector<std::string> texts;
    for (auto& c : list.commands())
        if (c.kind == UiCommand::Kind::Text) texts.push_back(c.text);
    // One heading and then one text per fault, so two faults make three texts and fault i stands
    // at i + 1.
    ASSERT_EQ(texts.size(), faults.size() + 1);
    EXPECT_EQ(texts[0], faultsPanelHeading(faults.size(), true));
    for (std::size_t i = 0; i < faults.size(); ++i) EXPECT_EQ(texts[i + 1], faults[i]);

    UiDrawList none;
    drawFaultsPanel(none, {}, true, 1280, 720);
    EXPECT_TRUE(none.empty()) << "no faults, no panel";
}

}  // namespace
}  // namespace hp::test
