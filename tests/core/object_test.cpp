/*
 * Checks the engine's object model from outside: weak handles, look-ups by name, path, tag and
 * component type, cloning, scene loads and parenting. The fixture gives each of its tests a fresh
 * Engine and registers two script types, one derived from the other, before the body runs. Tests
 * that remove objects or load a scene run one frame before they look for the result, and then go
 * through the handles, since plain references may point at destroyed objects by that time. The
 * last test needs no engine and checks the random generator's bounds and repeatability.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/script.h"

namespace {
using namespace hp;

// Holds one plain value and one object reference, both reflected, so the clone test can tell a
// copied value from a reference that has to be redirected.
struct Marker : Script {
    int value = 0;
    Ref<GameObject> other;
    static void reflect(ClassBuilder<Marker>& c) {
        c.field("value", &Marker::value).field("other", &Marker::other);
    }
};
struct SpecialMarker : Marker {};

struct ObjectTest : ::testing::Test {
    Engine engine;
    void SetUp() override {
        engine.registry().add<Marker>("Marker");
        // Enters Marker as a base in the registry, so a look-up that has only the name "Marker" to
        // go by can accept a SpecialMarker.
        engine.registry().add<SpecialMarker>("SpecialMarker").bases.push_back(typeid(Marker));
    }
};

TEST_F(ObjectTest, WeakHandlesReadEmptyAfterRemoval) {
    auto& a = engine.createObject("A");
    auto& child = engine.createObject("Child", &a);
    auto& m = child.addComponent<Marker>();
    Ref<GameObject> ra(a), rc(child);
    Ref<Marker> rm(&m);
    // Only the parent is removed; the child and the child's component have to go with it.
    engine.removeObject(a);
    EXPECT_TRUE(ra && rc && rm);  // still there until the end of the frame
    engine.runFrame(1.0f / 60);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rm);
    EXPECT_EQ(rm.get(), nullptr);
}

TEST_F(ObjectTest, FindByNamePathTagAndChild) {
    auto& ui = engine.createObject("MyUI");
    auto& panel = engine.createObject("LevelFailedPanel", &ui);
    auto& hidden = engine.createObject("Hidden", &ui);
    hidden.setActive(false);
    ui.setTag("HUD");
    EXPECT_EQ(engine.find("LevelFailedPanel"), &panel);
    EXPECT_EQ(engine.find("MyUI/LevelFailedPanel"), &panel);
    EXPECT_EQ(engine.find("Hidden"), nullptr);   // find sees active objects only
    EXPECT_EQ(ui.findChild("Hidden"), &hidden);  // a child by name is found even when inactive
    EXPECT_EQ(engine.findWithTag("HUD"), &ui);
    // The path starts at the root object, with no leading slash.
    EXPECT_EQ(panel.path(), "MyUI/LevelFailedPanel");
}

TEST_F(ObjectTest, ComponentLookUpsOnSelfChildrenAndAncestors) {
    auto& root = engine.createObject("Root");
    auto& mid = engine.createObject("Mid", &root);
    auto& leaf = engine.createObject("Leaf", &mid);
    auto& special = leaf.addComponent<SpecialMarker>();
    EXPECT_EQ(root.getComponent<Marker>(), nullptr);
    EXPECT_EQ(root.getComponentInChildren<Marker>(), &special);  // base-class look-up
    EXPECT_EQ(leaf.getComponentInParent<SpecialMarker>(), &special);
    // Added only now, so that the searches above had just the leaf's marker to find.
    auto& rootMarker = root.addComponent<Marker>();
    EXPECT_EQ(leaf.getComponentInParent<Marker>(), &special);  // self first
    // Mid has no marker of its own, so the search goes up to the root and not down to the leaf.
    EXPECT_EQ(mid.getComponentInParent<Marker>(), &rootMarker);
    // The leaf's own flag stays set, but it is now inactive through its parent: the default search
    // passes it over, and the argument true brings it back in.
    mid.setActive(false);
    EXPECT_EQ(mid.getComponentInChildren<SpecialMarker>(), nullptr);
    EXPECT_EQ(mid.getComponentInChildren<SpecialMarker>(true), &special);
    EXPECT_EQ(leaf.getComponentByType("Marker"), &special);
}

TEST_F(ObjectTest, CloneCopiesTheSubtreeAndPointsInternalReferencesAtTheCopy) {
    auto& outside = engine.createObject("Outside");
    auto& tmpl = engine.createObject("Stone");
    auto& inner = engine.createObject("Inner", &tmpl);
    auto& m = tmpl.addComponent<Marker>();
    m.value = 7;
    m.other = Ref<GameObject>(inner);
    auto& m2 = inner.addComponent<Marker>();
    // This target lies outside the cloned subtree, so the copy must keep pointing at it, while the
    // reference to Inner above moves to the copy's own Inner.
    m2.other = Ref<GameObject>(outside);
    tmpl.setActive(false);
    GameObject& copy = engine.clone(tmpl, Vec3{1, 2, 3}, Quat{});
    EXPECT_EQ(copy.name(), "Stone(Clone)");
    EXPECT_FALSE(copy.activeSelf());
    auto* cm = copy.getComponent<Marker>();
    ASSERT_NE(cm, nullptr);
    EXPECT_EQ(cm->value, 7);
    EXPECT_EQ(cm->other.get(), copy.findChild("Inner"));
    EXPECT_EQ(copy.findChild("Inner")->getComponent<Marker>()->other.get(), &outside);
    EXPECT_EQ(copy.transform().position(), (Vec3{1, 2, 3}));
}

TEST_F(ObjectTest, ObjectsKeptAcrossSceneLoadsSurvive) {
    engine.setBuildList({"Empty"});
    // Answers any scene name with a scene that has no objects, so whatever is left after the load
    // was there before it.
    engine.setSceneSource([](Engine&, const std::string& name, std::vector<std::string>&) {
        BuiltScene s;
        s.name = name;
        return std::optional<BuiltScene>(std::move(s));
    });
    auto& keep = engine.createObject("Ads");
    keep.keepAcrossSceneLoads();
    auto& gone = engine.createObject("Level");
    Ref<GameObject> rk(keep), rg(gone);
    engine.loadScene(0);
    engine.runFrame(1.0f / 60);
    EXPECT_TRUE(rk);
    EXPECT_FALSE(rg);
    EXPECT_EQ(engine.activeSceneIndex(), 0);
}

TEST_F(ObjectTest, AParentBelowItselfIsRefusedOnceInTheLogAndTheHierarchyStays) {
    auto& door = engine.createObject("Door");
    auto& frame = engine.createObject("Frame", &door);
    auto& handle = engine.createObject("Handle", &frame);
    // Two rounds make four refused moves but only two different messages, and each message may
    // stand in the log once.
    for (int i = 0; i < 2; ++i) {
        door.setParent(&handle);
        door.setParent(&door);
    }
    EXPECT_EQ(door.parent(), nullptr);
    EXPECT_EQ(handle.parent(), &frame);
    EXPECT_EQ(engine.rootObjects(), (std::vector<GameObject*>{&door}));
    EXPECT_EQ(engine.log().count("warning: setParent: 'Door' cannot go under 'Door/Frame/Handle', which is "
                                 "itself or below it; the hierarchy stays as it was"),
              1);
    EXPECT_EQ(
        engine.log().count("warning: setParent: 'Door' cannot go under 'Door', which is itself or below "
                           "it; the hierarchy stays as it was"),
        1);
    handle.setParent(nullptr);  // a real move still works
    EXPECT_EQ(handle.parent(), nullptr);
    EXPECT_EQ(frame.childCount(), 0);
}

TEST_F(ObjectTest, WorldTransformsFollowTheParent) {
    auto& parent = engine.createObject("P");
    auto& child = engine.createObject("C", &parent);
    parent.transform().setPosition({10, 0, 0});
    // A turn of 90 degrees about y takes the child's local (0, 0, 1) to (1, 0, 0); with the parent
    // at x = 10 the child stands at x = 11, z = 0.
    parent.transform().setLocalRotation(Quat::euler(0, 90, 0));
    child.transform().setLocalPosition({0, 0, 1});
    Vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 11, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    child.setParent(nullptr);  // keeps its world position
    EXPECT_NEAR(child.transform().position().x, 11, 1e-5);
    // The child's own rotation was never set, so these 90 degrees came from the parent and must
    // have been taken over when it was detached.
    EXPECT_NEAR(child.transform().eulerAngles().y, 90, 1e-3);
}

TEST(RandomTest, RangesFollowTheGameRules) {
    Random r(42);
    bool sawTop = false;
    for (int i = 0; i < 20000; ++i) {
        // Whole-number ranges leave out the upper bound, giving 0, 1 or 2 here, while the float
        // range below may return it.
        int v = r.range(0, 3);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 3);
        float f = r.range(0.0f, 1.0f);
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
    }
    // The highest value range(0, 2) can give is 1, and the loop ends as soon as it is drawn.
    for (int i = 0; i < 200000 && !sawTop; ++i) sawTop = r.range(0, 2) == 1;
    EXPECT_TRUE(sawTop);
    // An empty range gives its lower bound.
    EXPECT_EQ(r.range(5, 5), 5);
    Random a(7), b(7);
    EXPECT_EQ(a.range(0.0f, 100.0f), b.range(0.0f, 100.0f));
}

}  // namespace
