/*
 * Drives the scene loader from JSON to live objects and checks what it reports when a scene is
 * wrong. The fixture registers the Probe component and makes the loader the engine's scene source.
 * Tests then load a named scene through the engine, or pass text straight to loadFromText and look
 * at the result and the list of faults. A fault reads as file, JSON pointer and message, and the
 * tests compare these texts, so a change of wording in the loader shows up here. A load that fails
 * must give no scene and leave the engine's objects alone.
 */
#include "platform/scene/scene_loader.h"

#include <gtest/gtest.h>

#include "platform/core/script.h"

namespace {
using namespace hp;

// A component with one field for each kind of value the loader has to bind here: a number, object
// references, a component reference and an event list, plus one operation. hits and created are
// left out of reflect, so scene data cannot set them and they show only what has run.
struct Probe : Script {
    int count = 0;
    int hits = 0;
    Ref<GameObject> target, self;
    Ref<Probe> other;
    EventList events;
    bool created = false;
    // Adds its argument instead of counting calls, so hits also shows which argument arrived.
    void Hit(int n) { hits += n; }
    void onCreate() override { created = true; }
    static void reflect(ClassBuilder<Probe>& c) {
        // These strings are the keys and operation names that scene files use. A key that is not
        // listed, such as "cont", is refused, so renaming one breaks the scenes and expected
        // messages that use it.
        c.field("count", &Probe::count)
            .field("target", &Probe::target)
            .field("self", &Probe::self)
            .field("other", &Probe::other)
            .field("events", &Probe::events)
            .op("Hit", &Probe::Hit);
    }
};

struct SceneLoaderTest : ::testing::Test {
    Engine engine;
    // Named scenes and prefabs such as Good and Guard are read from this folder, so the tests also
    // depend on what those files contain.
    SceneLoader loader{HP_TEST_FIXTURES};
    void SetUp() override {
        // Has to come before the first load: a component type the registry does not know is a
        // fault.
        engine.registry().add<Probe>("Probe");
        engine.setSceneSource(loader.source());
    }
    // Returns the faults of a text that must not load, and itself checks that no scene came back.
    // The path is only a label for the messages; the content comes from text.
    std::vector<std::string> faultsOf(const std::string& text) {
        std::vector<std::string> faults;
        auto s = loader.loadFromText(engine, "scenes/Broken.json", text, faults);
        EXPECT_FALSE(s.has_value());
        return faults;
    }
};

TEST_F(SceneLoaderTest, AGoodSceneBuildsWithReferencesPrefabsAndOverrides) {
    ASSERT_TRUE(engine.loadSceneNow("Good"))
        << (engine.lastLoadFaults().empty() ? "" : engine.lastLoadFaults()[0]);
    GameObject* gm = engine.find("GameManager");
    ASSERT_NE(gm, nullptr);
    auto* probe = gm->getComponent<Probe>();
    EXPECT_TRUE(probe->created);
    EXPECT_EQ(probe->count, 3);
    // This lookup covers inactive objects too, so the check holds whether or not the panel is
    // switched on.
    EXPECT_EQ(probe->target.get(), engine.findIncludingInactive("MyUI/LevelFailedPanel"));
    // Runs the calls described in the scene file. The player's hits reaching 2 shows that target,
    // operation and argument were all bound.
    probe->events.invoke();
    GameObject* player = engine.find("Player");
    EXPECT_EQ(player->getComponent<Probe>()->hits, 2);
    // The scene names an object, but a Ref to a component type resolves to the component on it.
    EXPECT_EQ(player->getComponent<Probe>()->other.get(), probe);
    // A prefab instance is found by its own name, once.
    EXPECT_EQ(player->getComponent<Probe>()->target.get(), engine.find("Guard2"));
    EXPECT_EQ(player->tag(), "Player");
    EXPECT_NEAR(player->transform().eulerAngles().y, 90, 1e-3);

    // Each prefab instance points at its own children; overrides apply to one instance only.
    GameObject* g1 = engine.find("Guard1");
    GameObject* g2 = engine.find("Guard2");
    ASSERT_TRUE(g1 && g2);
    // Both guards have a child called Eyes. Looking the name up across the whole scene could not
    // tell the two apart, so references inside a prefab must resolve within their own instance.
    EXPECT_EQ(g1->getComponent<Probe>()->target.get(), g1->findChild("Eyes"));
    EXPECT_EQ(g2->getComponent<Probe>()->target.get(), g2->findChild("Eyes"));
    EXPECT_EQ(g1->getComponent<Probe>()->self.get(), g1);
    // The override on Guard1 gives 9, while Guard2 keeps the 0 that Probe starts with. A
    // difference here shows that the instances do not share the changed data.
    EXPECT_EQ(g1->findChild("Eyes")->getComponent<Probe>()->count, 9);
    EXPECT_EQ(g2->findChild("Eyes")->getComponent<Probe>()->count, 0);
    EXPECT_EQ(g1->tag(), "Enemy");
    EXPECT_EQ(engine.sceneSettings()["fog"]["enabled"], true);
}

// what becomes the test's name, text is the whole scene, and fault is the complete first message,
// compared for equality and not as a fragment.
struct BrokenCase {
    const char* what;
    const char* text;
    const char* fault;
};

// WithParamInterface is mixed in because SceneLoaderTest already derives from testing::Test;
// TestWithParam would bring in that base a second time.
class BrokenScenes : public SceneLoaderTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenScenes, NameTheFilePlaceAndFault) {
    auto faults = faultsOf(GetParam().text);
    ASSERT_FALSE(faults.empty());
    // Only the first fault is pinned, so the loader is free to report more after it.
    EXPECT_EQ(faults[0], GetParam().fault);
    EXPECT_TRUE(engine.rootObjects().empty());  // nothing half-built is left running
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenScenes,
    ::testing::Values(
        BrokenCase{
            "syntax", "{\"objects\": [\n  {\"name\": \"A\",}\n]}",
            "scenes/Broken.json: /objects/0: invalid JSON at line 2, column 16: syntax error while parsing "
            "object key - "
            "unexpected '}'; expected string literal"},
        BrokenCase{"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                   "scenes/Broken.json: /objects/0/components/0/type: unknown component type \"Nope\""},
        BrokenCase{"unknown field",
                   R"({"objects": [{"name": "A", "components": [{"type": "Probe", "cont": 1}]}]})",
                   "scenes/Broken.json: /objects/0/components/0/cont: unknown field \"cont\" of Probe"},
        BrokenCase{"wrong value type",
                   R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": "three"}]}]})",
                   "scenes/Broken.json: /objects/0/components/0/count: expected a whole number"},
        BrokenCase{"dangling reference",
                   R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "Ghost"}]}]})",
                   "scenes/Broken.json: /objects/0/components/0/target: no object named \"Ghost\""},
        BrokenCase{"dangling path",
                   R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "A/B"}]}]})",
                   "scenes/Broken.json: /objects/0/components/0/target: no object at path \"A/B\""},
        BrokenCase{"ambiguous name",
                   R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "B"}]},
                       {"name": "B"}, {"name": "B"}]})",
                   "scenes/Broken.json: /objects/0/components/0/target: reference \"B\" is ambiguous: 2 "
                   "objects have "
                   "that name (use a path, or give them unique names)"},
        BrokenCase{
            "component reference to the wrong type",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "other": "B"}]}, {"name": "B"}]})",
            "scenes/Broken.json: /objects/0/components/0/other: object \"B\" has no component of the "
            "referenced type"},
        BrokenCase{
            "event list naming an unknown operation",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe",
                       "events": [{"target": "A", "op": "Explode"}]}]}]})",
            "scenes/Broken.json: /objects/0/components/0/events/0/op: \"A\" has no operation \"Explode\""},
        BrokenCase{"event argument of the wrong type",
                   R"({"objects": [{"name": "A", "components": [{"type": "Probe",
                       "events": [{"target": "A", "op": "Hit", "arg": "x"}]}]}]})",
                   "scenes/Broken.json: /objects/0/components/0/events/0/arg: expected a whole number"},
        BrokenCase{"unknown prefab", R"({"objects": [{"prefab": "Dragon"}]})",
                   "scenes/Broken.json: /objects/0/prefab: unknown prefab \"Dragon\""},
        BrokenCase{"override of a missing child",
                   R"({"objects": [{"prefab": "Guard", "set": {"Ears": {}}}]})",
                   "scenes/Broken.json: /objects/0/set/Ears: prefab \"Guard\" has no child \"Ears\""},
        BrokenCase{"unknown layer", R"({"objects": [{"name": "A", "layer": "Sky"}]})",
                   "scenes/Broken.json: /objects/0/layer: unknown layer \"Sky\""},
        BrokenCase{"unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})",
                   "scenes/Broken.json: /objects/0/colour: unknown key \"colour\""},
        BrokenCase{"nameless object", R"({"objects": [{"tag": "Enemy"}]})",
                   "scenes/Broken.json: /objects/0: object has no name"},
        // Numbers no double holds used to abort the game; numbers no field holds are faults too.
        BrokenCase{"number too large for a double",
                   R"({"objects": [{"name": "A", "position": [0, 1e400, 0]}]})",
                   "scenes/Broken.json: /objects/0/position/1: number overflow parsing '1e400' (at line 1, "
                   "column 44)"},
        BrokenCase{"number too large for a double in the settings",
                   R"({"settings": {"fog": {"density": -1e400}}})",
                   "scenes/Broken.json: /settings/fog/density: number overflow parsing '-1e400' (at line 1, "
                   "column 34)"},
        BrokenCase{"whole number too large for an int",
                   R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 1e12}]}]})",
                   "scenes/Broken.json: /objects/0/components/0/count: expected a whole number"},
        BrokenCase{"float too large for a float",
                   R"({"objects": [{"name": "A", "position": [0, 1e300, 0]}]})",
                   "scenes/Broken.json: /objects/0/position: expected [x, y, z]"},
        BrokenCase{"layer number too large", R"({"objects": [{"name": "A", "layer": 4294967296}]})",
                   "scenes/Broken.json: /objects/0/layer: expected a layer name or a number from 0 to 31"},
        BrokenCase{"event argument too large for an int",
                   R"({"objects": [{"name": "A", "components": [{"type": "Probe",
                       "events": [{"target": "A", "op": "Hit", "arg": 9999999999}]}]}]})",
                   "scenes/Broken.json: /objects/0/components/0/events/0/arg: expected a whole number"},
        BrokenCase{
            "event component that is not a name",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe",
                       "events": [{"target": "A", "op": "Hit", "arg": 1, "component": 5}]}]}]})",
            "scenes/Broken.json: /objects/0/components/0/events/0/component: expected a component type "
            "name"}),
    [](const auto& info) {
        // gtest allows only letters, digits and underscores in these names, so "unknown type"
        // becomes unknown_type. Two cases must not end up with the same name after the
        // replacement.
        std::string n = info.param.what;
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

// Nesting is bounded, so a hostile file cannot run the loader out of stack: objects 64 deep (children and
// prefab contents together), any JSON 256 deep. 20,000 levels of children used to crash the game.
TEST_F(SceneLoaderTest, DeepNestingIsAFaultNotACrash) {
    // Wraps a leaf in depth objects, so the result is depth + 1 objects deep: nested(63) makes
    // exactly the 64 levels allowed and nested(64) is one too many.
    auto nested = [](int depth) {
        std::string text = R"({"objects": [)";
        for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
        text += R"({"name": "Leaf"})";
        for (int i = 0; i < depth; ++i) text += "]}";
        return text + "]}";
    };
    std::vector<std::string> faults;
    EXPECT_TRUE(loader.loadFromText(engine, "scenes/Deep.json", nested(63), faults).has_value())
        << (faults.empty() ? "" : faults[0]);

    faults = faultsOf(nested(64));
    ASSERT_EQ(faults.size(), 1u);
    // The fault points at the first object beyond the bound, which is the 65th: the root object
    // followed by 64 steps into children.
    std::string pointer = "/objects/0";
    for (int i = 0; i < 64; ++i) pointer += "/children/0";
    EXPECT_EQ(faults[0], "scenes/Broken.json: " + pointer + ": objects nest deeper than 64 levels");

    // One object level costs two JSON levels, the object and its children array. At 200 objects
    // the text is about 400 levels deep, so the bound of 256 on the JSON itself is hit and its
    // message appears instead. The 65 objects above need only 131 levels and get past that bound.
    for (int depth : {200, 20000}) {
        faults = faultsOf(nested(depth));
        ASSERT_EQ(faults.size(), 1u);
        // rfind with position 0 looks only at the start of the string, so a result of 0 means
        // "begins with".
        EXPECT_EQ(faults[0].rfind("scenes/Broken.json: /objects/0/children/0/children/0/", 0), 0u);
        // The message is cut for printing because the pointer in it can run through hundreds of
        // steps.
        EXPECT_NE(faults[0].find("nested deeper than 256 levels"), std::string::npos)
            << faults[0].substr(0, 80);
    }

    // Deep "settings" (copied whole into the scene) and deep field values are refused the same way.
    faults =
        faultsOf(R"({"settings": {"fog": )" + std::string(200000, '[') + std::string(200000, ']') + "}}");
    // The brackets are balanced, so depth is the only thing wrong with this text and a single
    // fault is expected.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].rfind("scenes/Broken.json: /settings/fog/0/0/", 0), 0u) << faults[0].substr(0, 80);
    EXPECT_TRUE(engine.rootObjects().empty());
}

// In "set", the empty key stands for the root of the prefab and other keys name its children. The
// "enabled" key sits beside the reflected fields and switches the component itself.
TEST_F(SceneLoaderTest, AnOverrideSwitchesAPrefabsComponentOnAndOff) {
    std::vector<std::string> faults;
    auto built = loader.loadFromText(engine, "scenes/Switches.json", R"({"objects": [
      {"prefab": "Guard", "name": "Off", "set": {"": {"Probe": {"enabled": false}}, "Eyes": {"Probe": {"count": 4}}}},
      {"prefab": "Guard", "name": "OffThenOn",
       "set": {"": {"Probe": {"enabled": true, "count": 5}}}}]})",
                                     faults);
    ASSERT_TRUE(built.has_value()) << (faults.empty() ? "" : faults[0]);
    // Searches the returned roots directly, since this scene is built by the loader and not loaded
    // into the engine. Gives null when no root has that name or the root has no Probe.
    auto probeOf = [&](const std::string& name) -> Probe* {
        for (auto& root : built->roots)
            if (root->name() == name) return root->getComponent<Probe>();
        return nullptr;
    };
    ASSERT_NE(probeOf("Off"), nullptr);
    EXPECT_FALSE(probeOf("Off")->enabled());
    EXPECT_TRUE(probeOf("OffThenOn")->enabled());
    EXPECT_EQ(probeOf("OffThenOn")->count, 5);
    // "enabled" takes only true or false; a number is a fault and is not read as true.
    EXPECT_EQ(
        faultsOf(R"({"objects": [{"prefab": "Guard", "set": {"": {"Probe": {"enabled": 3}}}}]})").size(), 1u);
}

// The new scene has to load completely before the old one is let go. Comparing pointers shows that
// GameManager is the same object, not one built again from the file.
TEST_F(SceneLoaderTest, AFailedLoadLeavesTheRunningSceneAsItWas) {
    ASSERT_TRUE(engine.loadSceneNow("Good"));
    GameObject* before = engine.find("GameManager");
    EXPECT_FALSE(engine.loadSceneNow("Missing"));
    EXPECT_EQ(engine.find("GameManager"), before);
    EXPECT_EQ(engine.activeSceneName(), "Good");
    // The path in the message is made from the scene's name, and the pointer is a bare slash
    // because without a file there is no place inside it to name.
    EXPECT_EQ(engine.lastLoadFaults()[0], "scenes/Missing.json: /: no such scene file");
}

// This goes straight into the live world without a scene load. By the time the call returns,
// onCreate has run and the references inside the prefab are bound.
TEST_F(SceneLoaderTest, PrefabsInstantiateIntoTheRunningWorld) {
    std::vector<std::string> faults;
    GameObject* g = loader.instantiatePrefab(engine, "Guard", nullptr, faults);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->getComponent<Probe>()->created);
    EXPECT_EQ(g->getComponent<Probe>()->target.get(), g->findChild("Eyes"));
    // A name made of folder steps has to give null, not an object.
    EXPECT_EQ(loader.instantiatePrefab(engine, "../etc/passwd", nullptr, faults), nullptr);
}

}  // namespace
