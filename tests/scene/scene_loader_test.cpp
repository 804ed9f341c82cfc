#include "platform/scene/scene_loader.h"

#include <gtest/gtest.h>

#include "platform/core/script.h"

namespace {
using namespace hp;

struct Probe : Script {
    int count = 0;
    int hits = 0;
    Ref<GameObject> target, self;
    Ref<Probe> other;
    EventList events;
    bool created = false;
    void Hit(int n) { hits += n; }
    void onCreate() override { created = true; }
    static void reflect(ClassBuilder<Probe>& c) {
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
    SceneLoader loader{HP_TEST_FIXTURES};
    void SetUp() override {
        engine.registry().add<Probe>("Probe");
        engine.setSceneSource(loader.source());
    }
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
    EXPECT_EQ(probe->target.get(), engine.findIncludingInactive("MyUI/LevelFailedPanel"));
    probe->events.invoke();
    GameObject* player = engine.find("Player");
    EXPECT_EQ(player->getComponent<Probe>()->hits, 2);
    EXPECT_EQ(player->getComponent<Probe>()->other.get(), probe);
    // A prefab instance is found by its own name, once.
    EXPECT_EQ(player->getComponent<Probe>()->target.get(), engine.find("Guard2"));
    EXPECT_EQ(player->tag(), "Player");
    EXPECT_NEAR(player->transform().eulerAngles().y, 90, 1e-3);

    // Each prefab instance points at its own children; overrides apply to one instance only.
    GameObject* g1 = engine.find("Guard1");
    GameObject* g2 = engine.find("Guard2");
    ASSERT_TRUE(g1 && g2);
    EXPECT_EQ(g1->getComponent<Probe>()->target.get(), g1->findChild("Eyes"));
    EXPECT_EQ(g2->getComponent<Probe>()->target.get(), g2->findChild("Eyes"));
    EXPECT_EQ(g1->getComponent<Probe>()->self.get(), g1);
    EXPECT_EQ(g1->findChild("Eyes")->getComponent<Probe>()->count, 9);
    EXPECT_EQ(g2->findChild("Eyes")->getComponent<Probe>()->count, 0);
    EXPECT_EQ(g1->tag(), "Enemy");
    EXPECT_EQ(engine.sceneSettings()["fog"]["enabled"], true);
}

struct BrokenCase {
    const char* what;
    const char* text;
    const char* fault;
};

class BrokenScenes : public SceneLoaderTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenScenes, NameTheFilePlaceAndFault) {
    auto faults = faultsOf(GetParam().text);
    ASSERT_FALSE(faults.empty());
    EXPECT_EQ(faults[0], GetParam().fault);
    EXPECT_TRUE(engine.rootObjects().empty());  // nothing half-built is left running
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenScenes,
    ::testing::Values(
        BrokenCase{"syntax", "{\"objects\": [\n  {\"name\": \"A\",}\n]}",
                   "scenes/Broken.json: /: invalid JSON at line 2, column 16: syntax error while parsing "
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
                   "scenes/Broken.json: /objects/0: object has no name"}),
    [](const auto& info) {
        std::string n = info.param.what;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST_F(SceneLoaderTest, AFailedLoadLeavesTheRunningSceneAsItWas) {
    ASSERT_TRUE(engine.loadSceneNow("Good"));
    GameObject* before = engine.find("GameManager");
    EXPECT_FALSE(engine.loadSceneNow("Missing"));
    EXPECT_EQ(engine.find("GameManager"), before);
    EXPECT_EQ(engine.activeSceneName(), "Good");
    EXPECT_EQ(engine.lastLoadFaults()[0], "scenes/Missing.json: /: no such scene file");
}

TEST_F(SceneLoaderTest, PrefabsInstantiateIntoTheRunningWorld) {
    std::vector<std::string> faults;
    GameObject* g = loader.instantiatePrefab(engine, "Guard", nullptr, faults);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->getComponent<Probe>()->created);
    EXPECT_EQ(g->getComponent<Probe>()->target.get(), g->findChild("Eyes"));
    EXPECT_EQ(loader.instantiatePrefab(engine, "../etc/passwd", nullptr, faults), nullptr);
}

}  // namespace
