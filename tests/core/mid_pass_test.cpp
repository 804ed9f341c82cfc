// Changes a script makes to the world in the middle of a pass: what still runs in that pass, what waits
// for the next one, and that no hook runs twice or on a removed object. Levels lean on this (a stone
// removing itself on a hit, a trigger switching off the next teacher, a spawner cloning in its start).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/script.h"

namespace {
using namespace hp;

using Journal = std::vector<std::string>;

// Notes its hooks in a journal and runs what a test gives it in its physics step (once), start or update.
class Actor : public Script {
  public:
    Journal* journal = nullptr;
    std::string label;
    bool notesPhysicsSteps = false;  // most cases leave the physics steps of their frames out
    std::function<void(Actor&)> inPhysicsStep, inStart, inUpdate;

    void onStart() override {
        note(".start");
        if (inStart) inStart(*this);
    }
    void onPhysicsStep() override {
        if (notesPhysicsSteps) note(".physics");
        if (auto once = std::move(inPhysicsStep)) {
            inPhysicsStep = nullptr;
            once(*this);
        }
    }
    void onUpdate() override {
        note(".update");
        if (inUpdate) inUpdate(*this);
    }
    void onDisable() override { note(".disable"); }
    void onRemove() override { note(".remove"); }

  private:
    void note(const char* hook) {
        if (journal) journal->push_back(label + hook);
    }
};

constexpr float kFrame = 1.0f / 60;

// One engine and the journal its actors write in.
struct World {
    Journal journal;  // before the engine: its last hooks still write here while it shuts down
    Engine engine;

    World() { engine.registry().add<Actor>("Actor"); }

    Actor& actor(GameObject& obj, std::string label) {
        auto& a = obj.addComponent<Actor>();
        a.journal = &journal;
        a.label = std::move(label);
        return a;
    }
    Actor& actorObject(const std::string& label) { return actor(engine.createObject(label), label); }
    // The frame after every start has run, with a clean journal.
    void settle() {
        engine.runFrame(kFrame);
        journal.clear();
    }
    int count(const std::string& line) const {
        return static_cast<int>(std::count(journal.begin(), journal.end(), line));
    }
};

struct MidPass : ::testing::Test, World {};

TEST_F(MidPass, RemovalsAskedForInAnUpdateWaitForTheEndOfTheFrame) {
    // Each row: which object the first one removes in its update.
    struct Case {
        const char* what;
        std::string removed;
    };
    for (const Case& c : {Case{"itself", "a"}, Case{"a later sibling", "b"}}) {
        SCOPED_TRACE(c.what);
        World w;
        Actor& a = w.actorObject("a");
        Actor& b = w.actorObject("b");
        Ref<GameObject> gone(c.removed == "a" ? a.gameObject() : b.gameObject());
        w.settle();
        a.inUpdate = [&](Actor& self) {
            if (gone) self.engine().removeObject(*gone);
        };
        w.engine.runFrame(kFrame);
        // Both still ran their update in this pass; the removed one went at the end, once.
        EXPECT_EQ(w.count("a.update"), 1);
        EXPECT_EQ(w.count("b.update"), 1);
        EXPECT_EQ(w.count(c.removed + ".disable"), 1);
        EXPECT_EQ(w.count(c.removed + ".remove"), 1);
        EXPECT_EQ(w.journal.back(), c.removed + ".remove");
        EXPECT_FALSE(gone);
        w.journal.clear();
        w.engine.runFrame(kFrame);
        EXPECT_EQ(w.count(c.removed + ".update"), 0);
        EXPECT_EQ(w.count(c.removed + ".remove"), 0);
    }
}

TEST_F(MidPass, AnObjectSwitchedOffEarlierInThePassGetsNoUpdateAndOneSwitchedOnStartsInTheNext) {
    Actor& a = actorObject("a");
    Actor& b = actorObject("b");
    Actor& c = actorObject("c");
    c.gameObject().setActive(false);
    settle();
    a.inUpdate = [&](Actor&) {
        b.gameObject().setActive(false);
        c.gameObject().setActive(true);
        a.inUpdate = nullptr;
    };
    engine.runFrame(kFrame);
    EXPECT_EQ(journal, (Journal{"a.update", "b.disable"}));
    journal.clear();
    engine.runFrame(kFrame);
    EXPECT_EQ(journal, (Journal{"c.start", "a.update", "c.update"}));
}

TEST_F(MidPass, AComponentAddedInAPhysicsStepStartsBeforeItsFirstUpdateAndSkipsTheRestOfThatFramesSteps) {
    Actor& a = actorObject("a");
    a.notesPhysicsSteps = true;
    settle();
    a.inPhysicsStep = [&](Actor& self) { actor(self.gameObject(), "added").notesPhysicsSteps = true; };
    engine.runFrame(0.04f);  // two physics steps
    EXPECT_EQ(journal, (Journal{"a.physics", "a.physics", "added.start", "a.update", "added.update"}));
    journal.clear();
    engine.runFrame(0.02f);
    EXPECT_EQ(journal, (Journal{"a.physics", "added.physics", "a.update", "added.update"}));
}

TEST_F(MidPass, AnObjectClonedInAStartRunsItsOwnStartBeforeTheFirstUpdateOfTheFrame) {
    Actor& stone = actorObject("stone");
    settle();
    Actor& spawner = actorObject("spawner");
    Ref<GameObject> copy;
    spawner.inStart = [&](Actor& self) {
        GameObject& c = self.engine().clone(stone.gameObject());
        Actor* copied = c.getComponent<Actor>();
        ASSERT_NE(copied, nullptr);
        copied->journal = &journal;
        copied->label = "copy";
        copy = Ref<GameObject>(c);
    };
    engine.runFrame(kFrame);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "stone(Clone)");
    EXPECT_EQ(journal,
              (Journal{"spawner.start", "copy.start", "stone.update", "spawner.update", "copy.update"}));
}

TEST_F(MidPass, ASceneLoadOnAFrameWithRemovalsRemovesEachObjectOnceAndKeepsDelayedRemovalsOfKeptObjects) {
    engine.setBuildList({"Next"});
    engine.setSceneSource([this](Engine& e, const std::string& name, std::vector<std::string>&) {
        BuiltScene s;
        s.name = name;
        auto obj = e.createStagedObject("fresh");
        auto next = std::make_shared<Actor>();
        next->journal = &journal;
        next->label = "fresh";
        obj->attach(next);
        s.roots.push_back(obj);
        return std::optional<BuiltScene>(std::move(s));
    });
    Actor& a = actorObject("a");
    Actor& b = actorObject("b");
    Actor& later = actorObject("later");
    Actor& kept = actorObject("kept");
    kept.gameObject().keepAcrossSceneLoads();
    settle();
    a.inUpdate = [&](Actor& self) {
        Engine& e = self.engine();
        e.removeObject(b.gameObject());
        e.removeObject(later.gameObject(), 0.5f);
        e.removeObject(kept.gameObject(), 0.5f);
        e.loadScene(0);
        self.inUpdate = nullptr;
    };
    Ref<GameObject> keptRef(kept.gameObject());
    engine.runFrame(kFrame);
    for (const char* label : {"a", "b", "later"})
        EXPECT_EQ(count(std::string(label) + ".remove"), 1) << label;
    EXPECT_EQ(count("kept.remove"), 0);
    EXPECT_EQ(engine.activeSceneName(), "Next");
    ASSERT_NE(engine.find("fresh"), nullptr);
    journal.clear();
    for (int i = 0; i < 40 && keptRef; ++i) engine.runFrame(kFrame);
    EXPECT_FALSE(keptRef);  // its own half second later, not with the scene
    EXPECT_EQ(count("kept.remove"), 1);
    EXPECT_EQ(count("later.remove"), 0);
    EXPECT_EQ(count("fresh.remove"), 0);
}

}  // namespace
