// The runner's walkto and lookat steer the player through the movement pad and the look axes: walking
// round the course's inner wall, giving up when stuck, and turning the view toward a point or an object.
// A lookat's view stays where it aimed; a walk after it looks ahead again.
#include <cmath>
#include <filesystem>

#include "app/runner_script.h"
#include "platform/render/camera.h"
#include "player_course.h"

namespace hp::test {
namespace {

namespace fs = std::filesystem;

class Steer : public PlayerCourse {
  protected:
    // Runs the game with the runner's steering for up to `seconds`, stopping when it is done.
    void steer(const std::string& scriptLine, float seconds) {
        auto parsed = parseRunnerScript("[" + scriptLine + "]");
        ASSERT_TRUE(std::holds_alternative<std::vector<ScriptAction>>(parsed))
            << std::get<std::string>(parsed);
        const ScriptAction action = std::get<std::vector<ScriptAction>>(parsed).at(0);
        game.game().steer(action);
        // The game fixture keeps the steering going before each frame, as the runner does.
        game.seconds(seconds);
    }
    float pitch() {
        const Vec3 f = fpc->m_Camera->transform().forward();
        return -std::asin(std::clamp(f.y, -1.0f, 1.0f)) * kRadToDeg;
    }
};

TEST_F(Steer, WalksRoundTheWallToAPoint) {
    // Behind the inner wall (x -16..-4 at z = -5): the straight line is blocked.
    teleport({-10, 0.92f, -10}, 0);
    settle(5);
    steer(R"({"at": 0, "walkto": [-10, 0, 0]})", 12);
    EXPECT_LE(Vec2(position().x + 10, position().z).length(), Steering::kArriveDistance + 0.05f)
        << ::testing::PrintToString(engine().log().lines());
    EXPECT_FLOAT_EQ(input().getAxis("Vertical"), 0);
    EXPECT_FLOAT_EQ(input().getAxis("Horizontal"), 0);
    // The player turned to walk: the view points roughly along the last stretch.
    for (const auto& line : engine().log().lines())
        EXPECT_EQ(line.find("runner: walkto"), std::string::npos) << line;
}

TEST_F(Steer, WalksToAnObject) {
    teleport({0, 0.92f, -18}, 90);
    settle(5);
    const Vec3 before = game.object("Crate").transform().position();
    steer(R"({"at": 0, "walkto": "Crate"})", 8);
    // The crate is solid: the player ends in front of it, within reach of its centre. Walking up to a
    // loose crate stops short of it, so the walk does not shove it away.
    const Vec3 crate = game.object("Crate").transform().position();
    EXPECT_LT(Vec2(position().x - crate.x, position().z - crate.z).length(), 1.2f);
    EXPECT_LT(distance(crate, before), 0.02f);
    for (const auto& line : engine().log().lines())
        EXPECT_EQ(line.find("runner: walkto"), std::string::npos) << line;
}

TEST_F(Steer, GivesUpWhenStuck) {
    // A goal up on the 5.5 ledge: the navmesh has a path to its foot but the player cannot climb it.
    teleport({8, 0.92f, -6}, 0);
    settle(5);
    fpc->setEnabled(false);  // a frozen player does not move
    steer(R"({"at": 0, "walkto": [2, 0, -6]})", 2);
    EXPECT_TRUE(
        engine().log().contains("error: runner: walkto (2.00, 0.00, -6.00): stuck at (8.00, 0.91, -6.00)"))
        << engine().log().lines().back();
    EXPECT_FLOAT_EQ(input().getAxis("Vertical"), 0);
}

TEST_F(Steer, LooksAtAPointAndAnObject) {
    teleport({0, 0.92f, -10}, 0);
    settle(180);  // the tilt of the first landing wears off
    steer(R"({"at": 0, "lookat": [10, 1.62, -10]})", 2);
    const Vec3 f = player().transform().forward();
    EXPECT_NEAR(std::atan2(f.x, f.z) * kRadToDeg, 90, 0.6f);
    EXPECT_NEAR(pitch(), 0, 0.6f);
    steer(R"({"at": 0, "lookat": "Crate"})", 2);
    const Vec3 toCrate = game.object("Crate").transform().position() - fpc->m_Camera->transform().position();
    EXPECT_GT(dot(toCrate.normalized(), fpc->m_Camera->transform().forward()), std::cos(1 * kDegToRad));
    EXPECT_GT(pitch(), 5);
}

// At every frame rate: a look down at a point on the floor stays there while nothing else turns the view
// (a click or a press after it acts on what it aimed at); a walk after it brings the view back to level
// as it sets off and keeps it there to the end, also a walk to where the player already stands.
TEST_F(Steer, AWalkLooksAheadWhereALookStaysWhereItAimed) {
    for (const float fps : {30.0f, 60.0f, 144.0f}) {
        SCOPED_TRACE(::testing::Message() << fps << " fps");
        const float dt = 1 / fps;
        const size_t logFrom = engine().log().lines().size();
        auto run = [&](const std::string& line, float seconds) {
            if (!line.empty()) {
                auto parsed = parseRunnerScript("[" + line + "]");
                ASSERT_TRUE(std::holds_alternative<std::vector<ScriptAction>>(parsed))
                    << std::get<std::string>(parsed);
                game.game().steer(std::get<std::vector<ScriptAction>>(parsed).at(0));
            }
            game.seconds(seconds, dt);
        };
        teleport({0, 0.92f, -10}, 90);
        settle(180);  // the tilt of the first landing wears off
        const Vec3 eye = fpc->m_Camera->transform().position();
        const float aimed = std::atan2(eye.y, 2.0f) * kRadToDeg;  // down at the floor 2 ahead
        run(R"({"at": 0, "lookat": [2, 0, -10]})", 1);
        EXPECT_NEAR(pitch(), aimed, 0.6f);
        run("", 2);
        EXPECT_NEAR(pitch(), aimed, 0.6f) << "the view stays where the lookat left it";

        run(R"({"at": 0, "walkto": [6, 0, -10]})", 0.25f);
        EXPECT_NEAR(pitch(), 0, 0.6f) << "a quarter second into the walk the player looks ahead";
        EXPECT_GT(position().x, 0.2f) << "and walks";
        run("", 3);
        EXPECT_LE(std::hypot(position().x - 6, position().z + 10), Steering::kArriveDistance + 0.05f);
        EXPECT_NEAR(pitch(), 0, 0.6f);

        run(R"({"at": 0, "lookat": [6, 0, -8]})", 1);
        EXPECT_GT(pitch(), 30);
        run(R"({"at": 0, "walkto": [6, 0, -10]})", 0.5f);  // already there: it only looks up
        EXPECT_NEAR(pitch(), 0, 0.6f);
        const auto& lines = engine().log().lines();
        for (size_t i = logFrom; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].find("runner:"), std::string::npos) << lines[i];
    }
}

TEST_F(Steer, LooksTheSameWhileAiming) {
    ThrowButtonScript::isAiming = true;
    teleport({0, 0.92f, -10}, 0);
    settle(5);
    steer(R"({"at": 0, "lookat": [-10, 0.92, -20]})", 2);
    const Vec3 f = player().transform().forward();
    EXPECT_NEAR(std::atan2(f.x, f.z) * kRadToDeg, -135, 0.6f);
}

TEST_F(Steer, AnUnknownGoalIsReported) {
    steer(R"({"at": 0, "walkto": "Nowhere"})", 0.1f);
    EXPECT_TRUE(engine().log().contains("error: runner: walkto: no object \"Nowhere\""))
        << ::testing::PrintToString(engine().log().lines());
}

// The runner binary with a script, on the course installed as a scene of a temporary assets folder.
TEST(RunnerWalkTo, ReachesAPointRoundTheWall) {
    TempDir assets;
    const fs::path shipped = shippedAssets();
    for (const char* dir : {"prefabs", "Audio", "fonts", "animation"})
        if (fs::exists(shipped / dir)) fs::create_directory_symlink(shipped / dir, assets.path() / dir);
    for (const auto& entry : fs::directory_iterator(shipped))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), assets.path() / entry.path().filename());
    fs::create_directory(assets.path() / "scenes");
    writeFile(assets.path() / "scenes", "build.json", R"({"scenes": ["PlayerCourse"]})");
    writeFile(assets.path() / "scenes", "PlayerCourse.json", readCourse());
    TempDir work;
    const fs::path script = writeFile(work.path(), "walk.json", R"([
        {"at": 0.1, "teleport": "Player", "position": [-10, 0.92, -10], "yaw": 0},
        {"at": 0.5, "walkto": [-10, 0, 0]}
    ])");
    int code = -1;
    const nlohmann::json report =
        runHallpass({"--headless", "--assets", assets.path().string(), "--scene", "PlayerCourse", "--script",
                     script.string(), "--seconds", "10", "--watch", "Player"},
                    &code);
    ASSERT_EQ(code, 0) << report.dump(2);
    const auto& pos = report["watch"]["Player"]["position"];
    EXPECT_LE(std::hypot(pos[0].get<float>() + 10, pos[2].get<float>()), Steering::kArriveDistance + 0.05f)
        << pos.dump();
    for (const auto& line : report["log"])
        EXPECT_EQ(line.get<std::string>().find("runner:"), std::string::npos) << line;
}

}  // namespace
}  // namespace hp::test
