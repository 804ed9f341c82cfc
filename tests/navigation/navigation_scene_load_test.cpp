// The navmesh comes and goes with scene loads: agents placed by a scene walk once it has loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_crowd.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation_system.h"
#include "platform/navigation/register_navigation_types.h"

namespace hp {
namespace {

// Registered under the name "BoxCollider" in the fixture, which is how the navmesh build finds it
// without the physics module. The reflected field names matter as much as the type name.
class FloorCollider : public Component {
  public:
    Vec3 size{1, 1, 1};
    bool walkable = false;
    static void reflect(ClassBuilder<FloorCollider>& c) {
        c.field("size", &FloorCollider::size).field("walkable", &FloorCollider::walkable);
    }
};

// Sends its agent to a point before the first frame, as patrol scripts do.
class GoThere : public Component {
  public:
    Vec3 target;
    bool accepted = false;
    // Keeps the answer, so a test can tell a refused request from an agent that was accepted but
    // never moved. Needs a NavMeshAgent on the same object.
    void onStart() override { accepted = gameObject().getComponent<NavMeshAgent>()->setDestination(target); }
};

std::shared_ptr<GameObject> staged(Engine& engine, const std::string& name, Vec3 position) {
    auto o = engine.createStagedObject(name);
    o->transform().setPosition(position);
    return o;
}

// Builds a scene from its name alone: "Hall" gets floor, wall and teacher, names starting with
// "Crowd" get a floor and six agents, and everything else, such as "Menu", gets only the teacher
// with nothing to walk on.
std::optional<BuiltScene> buildScene(Engine& engine, const std::string& name) {
    BuiltScene scene;
    scene.name = name;
    if (name == "Hall") {
        auto floor = staged(engine, "Floor", {0, -0.1f, 0});
        auto& f = floor->addComponent<FloorCollider>();
        f.size = {20, 0.2f, 20};
        f.walkable = true;
        auto wall = staged(engine, "Wall", {0, 1.5f, 0});
        // Covers x from -6 to 6 on a floor that reaches from -10 to 10, so the way across z = 0 is
        // around either end.
        wall->addComponent<FloorCollider>().size = {12, 3, 0.4f};
        scene.roots = {floor, wall};
    }
    if (name.rfind("Crowd", 0) == 0) {
        // "Crowd" + the value of its "crowdCapacity" setting: a floor and six agents in a row.
        auto floor = staged(engine, "Floor", {0, -0.1f, 0});
        auto& f = floor->addComponent<FloorCollider>();
        f.size = {20, 0.2f, 20};
        f.walkable = true;
        scene.roots = {floor};
        // The rest of the name is parsed as JSON, so "Crowd4" gives the number 4 and Crowd"many"
        // gives a string. Plain "Crowd" leaves the setting out altogether, which is a different
        // case from a bad value.
        const std::string asked = name.substr(5);
        scene.settings = Json::object();
        if (!asked.empty()) scene.settings["crowdCapacity"] = Json::parse(asked);
        for (int i = 0; i < 6; ++i) {
            auto student =
                staged(engine, "Student" + std::to_string(i), {-5.0f + 2.0f * static_cast<float>(i), 0, 0});
            student->addComponent<NavMeshAgent>();
            scene.roots.push_back(student);
        }
        return scene;
    }
    // Start and goal lie on opposite sides of the hall's wall, so arriving proves that the path
    // went round it.
    auto teacher = staged(engine, "Teacher", {1, 0, -5});
    teacher->addComponent<NavMeshAgent>();
    teacher->addComponent<GoThere>().target = {-1, 0, 5};
    scene.roots.push_back(teacher);
    return scene;
}

class NavigationSceneLoadTest : public ::testing::Test {
  protected:
    NavigationSceneLoadTest() {
        registerNavigationTypes(engine.registry());
        // Must be the name the navmesh build looks for; under its own class name the floor would
        // not be found.
        engine.registry().add<FloorCollider>("BoxCollider");
        engine.registry().add<GoThere>("GoThere");
        engine.addSystem(std::make_unique<NavigationSystem>());
        engine.setBuildList({"Menu", "Hall", "Crowd", "Crowd4", "Crowd100000", "Crowd\"many\"", "Crowd0"});
        engine.setSceneSource([](Engine& e, const std::string& name, std::vector<std::string>&) {
            return buildScene(e, name);
        });
    }

    // Frames until the teacher is at the far side of the wall; -1 if it never gets there.
    int walkTeacher() {
        // Gives up after 1200 frames, twenty seconds of game time. The teacher is looked up by
        // name each time, so the helper also works after a reload has replaced the object.
        for (int frame = 1; frame <= 60 * 20; ++frame) {
            engine.runFrame(1.0f / 60);
            const Vec3 p = engine.find("Teacher")->transform().position();
            if (std::hypot(p.x + 1, p.z - 5) < 0.1f) return frame;
        }
        return -1;
    }

    int navigationLines() {
        int n = 0;
        // Adds the result of the comparison, 0 or 1, for each line. The log is not cleared between
        // loads, so the count covers the whole life of the engine.
        for (const std::string& line : engine.log().lines())
            n += line.find("Navigation:") != std::string::npos;
        return n;
    }

    Engine engine;
};

TEST_F(NavigationSceneLoadTest, AgentsOfALoadedSceneWalkAndReloadsRebuild) {
    // The second pass loads the same scene over itself, so the mesh and the agent have to be set
    // up anew.
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        ASSERT_TRUE(engine.loadSceneNow("Hall"));
        ASSERT_NE(engine.system<NavigationSystem>()->navMesh(), nullptr);
        // Round an end of the wall is about 7.1 + 8.6 = 15.7 m, some 4.5 s at 3.5 m/s. Straight
        // through would be 10.2 m and take under 3 s, so 240 frames separates the two.
        EXPECT_GT(walkTeacher(), 60 * 4);  // the long way round the wall
        EXPECT_TRUE(engine.findComponent<GoThere>()->accepted);
    }
    EXPECT_EQ(navigationLines(), 0);
}

TEST_F(NavigationSceneLoadTest, SceneWithoutFloorsLeavesItsAgentStandingWithOneLogLine) {
    // Loading a level with floors first makes sure that a navmesh exists for the next load to
    // drop; otherwise the null check below would prove nothing.
    ASSERT_TRUE(engine.loadSceneNow("Hall"));
    ASSERT_TRUE(engine.loadSceneNow("Menu"));
    EXPECT_EQ(engine.system<NavigationSystem>()->navMesh(), nullptr);
    // Two seconds of frames, to show that the warning is not repeated while the agent waits.
    for (int i = 0; i < 120; ++i) engine.runFrame(1.0f / 60);
    EXPECT_EQ(engine.find("Teacher")->transform().position(), (Vec3{1, 0, -5}));
    EXPECT_FALSE(engine.findComponent<GoThere>()->accepted);
    ASSERT_EQ(navigationLines(), 1);
    EXPECT_TRUE(
        engine.log().contains("warning: Navigation: scene \"Menu\" has no navmesh (no walkable geometry); "
                              "its agents stay where they are"));
    // The next level has floors again.
    ASSERT_TRUE(engine.loadSceneNow("Hall"));
    EXPECT_GT(walkTeacher(), 0);
}

TEST_F(NavigationSceneLoadTest, TheSceneSetsTheCrowdsCapacity) {
    // Each scene holds six agents. A capacity of 4 leaves two of them out, a request above the
    // maximum is cut down to it, and a string or zero falls back to the default, each with its own
    // message.
    const struct {
        const char* scene;
        int capacity;
        int inCrowd;
        const char* logged;  // a line the load must leave, or "" for none
    } cases[] = {
        {"Crowd", NavCrowd::kDefaultCapacity, 6, ""},
        {"Crowd4", 4, 4,
         "\"Student4\" stays put (at most 4; the scene setting \"crowdCapacity\" gives more room)"},
        {"Crowd100000", NavCrowd::kMaxCapacity, 6, "asks for a crowd of 100000 agents; it gets 4096"},
        {"Crowd\"many\"", NavCrowd::kDefaultCapacity, 6,
         "setting \"crowdCapacity\" is not a positive whole number"},
        {"Crowd0", NavCrowd::kDefaultCapacity, 6, "setting \"crowdCapacity\" is not a positive whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        // Lines from earlier cases are still in the log and two cases expect the same text, so the
        // search starts at the first line written by this load.
        const std::size_t before = engine.log().lines().size();
        const int navigationBefore = navigationLines();
        ASSERT_TRUE(engine.loadSceneNow(c.scene));
        const NavCrowd* crowd = engine.system<NavigationSystem>()->crowd();
        ASSERT_NE(crowd, nullptr);
        EXPECT_EQ(crowd->capacity(), c.capacity);
        EXPECT_EQ(crowd->agentCount(), c.inCrowd);
        // An empty string means that the load must add no navigation line at all.
        if (*c.logged == 0) {
            EXPECT_EQ(navigationLines(), navigationBefore);
            continue;
        }
        bool found = false;
        const auto& lines = engine.log().lines();
        for (std::size_t i = before; i < lines.size(); ++i)
            found = found || lines[i].find(c.logged) != std::string::npos;
        EXPECT_TRUE(found) << "no log line with: " << c.logged;
    }
}

}  // namespace
}  // namespace hp
