/*
 * Checks how JSON values from a scene reach the fields of the Animation and Animator components. A
 * test finds the field by type and name in the engine's registry, assigns the JSON through a
 * context that records faults, and then checks the component, the faults or the value the field
 * reads back. The context lives as long as the test, so faults pile up over several assigns until
 * the test clears them. The last test clones an object to see that the assigned data goes along.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "test_support.h"

namespace hp {
namespace {

using animation_test::AnimationWorld;
using nlohmann::json;

// Collects faults the way the scene loader reports them: "/pointer: message" below the field.
struct RecordingContext : DecodeContext {
    // The empty first entry stands for the root. Tokens are stored with their slash, so joining
    // the entries gives the pointer: after push("clips") and push("1") a fault is filed under
    // /clips/1.
    std::vector<std::string> places{""};
    std::vector<std::string> faults;
    std::string assets;

    void fail(std::string message) override {
        std::string pointer;
        for (const auto& p : places) pointer += p;
        faults.push_back(pointer + ": " + message);
    }
    GameObject* resolveObject(const std::string&) override { return nullptr; }
    void push(std::string token) override { places.push_back("/" + token); }
    void pop() override { places.pop_back(); }
    std::string assetsDir() const override { return assets; }
};

struct AnimationFields : AnimationWorld {
    RecordingContext ctx;

    // ASSERT leaves just this helper when a type or field is not found: the test is marked as
    // failed, but its next line still runs. The scope holds the field's name on the context while
    // the value is decoded, which is why the expected faults begin with the field.
    void assign(Component& c, const char* type, const char* field, const json& value) {
        const ClassInfo* info = engine.registry().find(type);
        ASSERT_NE(info, nullptr);
        const FieldInfo* f = info->field(field);
        ASSERT_NE(f, nullptr) << field;
        PointerScope at(ctx, field);
        f->assign(c, value, ctx);
    }
};

TEST_F(AnimationFields, TheAnimationComponentReadsItsClipsFromTheScene) {
    GameObject& door = engine.createObject("Door");
    GameObject& pivot = engine.createObject("DoorPivot", &door);
    auto& anim = door.addComponent<Animation>();
    assign(anim, "Animation", "clips", json::parse(R"([{"name": "Open", "length": 1,
        "tracks": [{"path": "DoorPivot", "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]}]}])"));
    assign(anim, "Animation", "clip", "Open");
    assign(anim, "Animation", "playAutomatically", false);
    assign(anim, "Animation", "updateMode", "UnscaledTime");
    // The message after << is evaluated when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(ctx.faults.empty()) << ctx.faults.front();
    EXPECT_EQ(anim.updateMode, AnimationUpdateMode::UnscaledTime);
    EXPECT_TRUE(anim.play());
    // With game time stopped, the pivot can move only if the assigned update mode took effect.
    // Half of the one-second clip turns it by half of 90 degrees.
    engine.time().timeScale = 0;
    frames(1, 0.5f);
    EXPECT_NEAR(yaw(pivot), 45, 1e-2);
    EXPECT_EQ(engine.registry().find("Animation")->field("clips")->read(anim), json::parse(R"(["Open"])"));
}

TEST_F(AnimationFields, ClipFaultsArePlacedBelowTheField) {
    GameObject& door = engine.createObject("Door");
    auto& anim = door.addComponent<Animation>();
    // The first clip is well formed; the second has a rotation key with two numbers. The pointer
    // counts from zero: clip 1, track 0, key 1, and element 1 of that key, its value.
    assign(anim, "Animation", "clips", json::parse(R"([{"name": "Open"}, {"name": "Close",
        "tracks": [{"path": "DoorPivot", "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 90]]]}]}])"));
    assign(anim, "Animation", "updateMode", "Slow");
    ASSERT_EQ(ctx.faults.size(), 2u);
    EXPECT_EQ(ctx.faults[0],
              "/clips/1/tracks/0/keys/1/1: expected Euler angles [x, y, z] in degrees or a quaternion [x, y, "
              "z, w], "
              "found an array");
    EXPECT_EQ(ctx.faults[1],
              "/updateMode: unknown update mode 'Slow' (expected \"Normal\" or \"UnscaledTime\")");
    EXPECT_TRUE(anim.clips.empty());  // nothing half-read is kept

    ctx.faults.clear();
    assign(anim, "Animation", "playing", "Open");
    ASSERT_EQ(ctx.faults.size(), 1u);
    EXPECT_EQ(ctx.faults[0], "/playing: 'playing' shows the running state and cannot be set");
}

TEST_F(AnimationFields, AControllerIsWrittenInlineOrNamedByItsFile) {
    GameObject& locker = engine.createObject("Locker");
    auto& animator = locker.addComponent<Animator>();
    // States may stand at the top level, without a list of layers. A controller written as an
    // object reads back as "inline", one given by name as that name.
    assign(animator, "Animator", "controller",
           json::parse(R"({"parameters": [{"name": "OpenNerdLocker", "type": "bool"}],
        "states": [{"name": "Shut"}]})"));
    ASSERT_TRUE(ctx.faults.empty()) << ctx.faults.front();
    EXPECT_TRUE(animator.hasParameter("OpenNerdLocker"));
    EXPECT_EQ(engine.registry().find("Animator")->field("controller")->read(animator), json("inline"));

    assign(animator, "Animator", "controller", json::parse(R"({"states": [{"name": "Shut",
        "transitions": [{"to": "Open", "exitTime": 1}]}]})"));
    ASSERT_EQ(ctx.faults.size(), 1u);
    EXPECT_EQ(ctx.faults[0], "/controller/states/0/transitions/0/to: no state named 'Open' in this layer");

    // By name: read and checked while the scene loads when the loader knows the assets folder.
    auto dir = std::filesystem::path(::testing::TempDir()) / "hp_animation_fields";
    std::filesystem::create_directories(dir / "animators");
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the assign reads it.
    std::ofstream(dir / "animators" / "Locker.json")
        << R"({"parameters": [{"name": "OpenGymLocker", "type": "bool"}],
        "states": [{"name": "Shut"}]})";
    std::ofstream(dir / "animators" / "Bad.json") << R"({"states": []})";
    ctx.assets = dir.string();
    ctx.faults.clear();
    GameObject& gym = engine.createObject("GymLocker");
    auto& gymAnimator = gym.addComponent<Animator>();
    assign(gymAnimator, "Animator", "controller", "Locker");
    EXPECT_TRUE(ctx.faults.empty());
    EXPECT_TRUE(gymAnimator.hasParameter("OpenGymLocker"));
    EXPECT_EQ(engine.registry().find("Animator")->field("controller")->read(gymAnimator), json("Locker"));

    auto& other = gym.addComponent<Animator>();
    // Four assigns in a row, one fault each, recorded in this order: a file with faulty content, a
    // file that does not exist, a name with path parts, and a value that is neither a name nor an
    // object.
    assign(other, "Animator", "controller", "Bad");
    assign(other, "Animator", "controller", "Missing");
    assign(other, "Animator", "controller", "../secrets");
    assign(other, "Animator", "controller", 5);
    ASSERT_EQ(ctx.faults.size(), 4u);
    std::string bad = (dir / "animators" / "Bad.json").string();
    // A fault inside a controller file has two places: the field in the scene comes first, and
    // after the file's path follows the pointer within that file.
    EXPECT_EQ(ctx.faults[0],
              "/controller: controller 'Bad': " + bad + ": /states: a layer needs at least one state");
    EXPECT_EQ(ctx.faults[1], "/controller: controller 'Missing': " +
                                 (dir / "animators" / "Missing.json").string() + ": /: cannot be read");
    EXPECT_EQ(ctx.faults[2], "/controller: '../secrets' is not a controller name");
    EXPECT_EQ(ctx.faults[3],
              "/controller: expected a controller name (a file in assets/animators) or a controller object");
    std::filesystem::remove_all(dir);
}

TEST_F(AnimationFields, ClonesCarryTheirClipsAndController) {
    GameObject& door = engine.createObject("Door");
    engine.createObject("DoorPivot", &door);
    auto& anim = door.addComponent<Animation>();
    anim.playAutomatically = false;
    assign(anim, "Animation", "clips", json::parse(R"([{"name": "Open", "length": 1,
        "tracks": [{"path": "DoorPivot", "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]}]}])"));
    auto& animator = door.addComponent<Animator>();
    assign(animator, "Animator", "controller",
           json::parse(R"({"parameters": [{"name": "Go", "type": "trigger"}],
        "states": [{"name": "Shut"}]})"));
    ASSERT_TRUE(ctx.faults.empty());

    GameObject& copy = engine.clone(door);
    auto* copyAnim = copy.getComponent<Animation>();
    auto* copyAnimator = copy.getComponent<Animator>();
    ASSERT_NE(copyAnim, nullptr);
    ASSERT_NE(copyAnimator, nullptr);
    EXPECT_TRUE(copyAnim->play("Open"));
    frames(1, 0.5f);
    // Track paths are looked up below the object that carries the component, so the copy turns its
    // own DoorPivot to 45 while the original's stays at 0.
    EXPECT_NEAR(yaw(*copy.findChild("DoorPivot")), 45, 1e-2);
    EXPECT_NEAR(yaw(*door.findChild("DoorPivot")), 0, 1e-3);
    EXPECT_TRUE(copyAnimator->hasParameter("Go"));
}

}  // namespace
}  // namespace hp
