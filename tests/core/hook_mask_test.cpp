// The frame passes call a script only for the hooks its class overrides: which those are is worked out
// from the class when the component is made from its type (addComponent, the registry), and a component
// made any other way is called for every hook. What is called, and in what order, stays as before.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/script.h"
#include "support/made_component.h"

namespace {
using namespace hp;

using Journal = std::vector<std::string>;

class Noted : public Script {
  public:
    Journal* journal = nullptr;
    std::string label;
    void note(const char* hook) {
        if (journal) journal->push_back(label + hook);
    }
};

class Quiet : public Noted {};

class Stepper : public Noted {
  public:
    std::function<void(Stepper&)> inPhysicsStep;  // runs once
    void onPhysicsStep() override {
        note(".physics");
        if (auto once = std::move(inPhysicsStep)) {
            inPhysicsStep = nullptr;
            once(*this);
        }
    }
};

class Updater : public Noted {
  public:
    std::function<void(Updater&)> inUpdate;  // runs once
    void onStart() override { note(".start"); }
    void onUpdate() override {
        note(".update");
        if (auto once = std::move(inUpdate)) {
            inUpdate = nullptr;
            once(*this);
        }
    }
};

class LateDrawer : public Noted {
  public:
    void onStart() override { note(".start"); }
    void onLateUpdate() override { note(".late"); }
    void onDraw() override { note(".draw"); }
};

// Declares nothing of its own: its base's update makes it have one.
class InheritsUpdate : public Updater {};

// Overrides its update out of sight of other classes.
class HiddenUpdate : public Noted {
  private:
    void onUpdate() override { note(".update"); }
};

class EnterOnly : public Noted {
  public:
    void onTriggerEnter(Collider&) override { note(".enter"); }
};

class EveryFrameHook : public Noted {
  public:
    void onPhysicsStep() override { note(".physics"); }
    void onUpdate() override { note(".update"); }
    void onLateUpdate() override { note(".late"); }
    void onDraw() override { note(".draw"); }
};

constexpr HookMask kPhysics = hookBit(Hook::PhysicsStep), kUpdate = hookBit(Hook::Update),
                   kLate = hookBit(Hook::LateUpdate), kDraw = hookBit(Hook::Draw);

static_assert(hookMaskOf<Quiet>() == 0);
static_assert(hookMaskOf<InheritsUpdate>() == kUpdate);
static_assert(hookMaskOf<EnterOnly>() == hookBit(Hook::TriggerEnter));

using test::Made;

struct World {
    Journal journal;  // before the engine: its last hooks still write here while it shuts down
    Engine engine;

    World() {
        Registry& r = engine.registry();
        r.add<Quiet>("Quiet");
        r.add<Stepper>("Stepper");
        r.add<Updater>("Updater");
        r.add<LateDrawer>("LateDrawer");
        r.add<InheritsUpdate>("InheritsUpdate");
        r.add<HiddenUpdate>("HiddenUpdate");
        r.add<EnterOnly>("EnterOnly");
        r.add<EveryFrameHook>("EveryFrameHook");
    }

    template <class T>
    T& make(Made how, const std::string& label, GameObject* on = nullptr) {
        GameObject& obj = on ? *on : engine.createObject(label);
        return test::makeComponent<T>(engine, obj, how, [&](T& c) {
            c.journal = &journal;
            c.label = label;
        });
    }
    // One frame of exactly one physics step.
    void frame() { engine.runFrame(0.02f); }
    void settle() {
        frame();
        journal.clear();
    }
};

template <class T>
Noted& makeAs(World& w, Made how, const std::string& label) {
    return w.make<T>(how, label);
}

TEST(HookMask, EachScriptIsCalledForTheHooksItsClassHasInSceneOrder) {
    struct Case {
        const char* label;
        Made how;
        Noted& (*make)(World&, Made, const std::string&);
        HookMask hooks;  // what the component says it has
        HookMask heard;  // the frame hooks that reach it
    };
    const HookMask frameHooks = kPhysics | kUpdate | kLate | kDraw;
    const std::vector<Case> cases = {
        {"quiet", Made::ByType, &makeAs<Quiet>, 0, 0},
        {"stepper", Made::ByType, &makeAs<Stepper>, kPhysics, kPhysics},
        {"updater", Made::ByType, &makeAs<Updater>, kUpdate, kUpdate},
        {"lateDrawer", Made::ByType, &makeAs<LateDrawer>, kLate | kDraw, kLate | kDraw},
        {"inherits", Made::ByType, &makeAs<InheritsUpdate>, kUpdate, kUpdate},
        {"hidden", Made::ByType, &makeAs<HiddenUpdate>, kUpdate, kUpdate},
        {"enterOnly", Made::ByType, &makeAs<EnterOnly>, hookBit(Hook::TriggerEnter), 0},
        {"every", Made::ByType, &makeAs<EveryFrameHook>, frameHooks, frameHooks},
        {"quietFromRegistry", Made::ByRegistry, &makeAs<Quiet>, 0, 0},
        {"updaterFromRegistry", Made::ByRegistry, &makeAs<Updater>, kUpdate, kUpdate},
        {"inheritsFromRegistry", Made::ByRegistry, &makeAs<InheritsUpdate>, kUpdate, kUpdate},
        {"lateDrawerFromRegistry", Made::ByRegistry, &makeAs<LateDrawer>, kLate | kDraw, kLate | kDraw},
        // Made without its type in view: counts as having every hook, and is called for those it has.
        {"quietElsewhere", Made::Elsewhere, &makeAs<Quiet>, kAllHooks, 0},
        {"updaterElsewhere", Made::Elsewhere, &makeAs<Updater>, kAllHooks, kUpdate},
        {"stepperElsewhere", Made::Elsewhere, &makeAs<Stepper>, kAllHooks, kPhysics},
    };
    World w;
    for (const Case& c : cases) {
        Noted& made = c.make(w, c.how, c.label);
        EXPECT_EQ(made.hooks(), c.hooks) << c.label;
    }
    w.settle();
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        w.frame();
        Journal expected;
        const std::pair<HookMask, const char*> passes[] = {
            {kPhysics, ".physics"}, {kUpdate, ".update"}, {kLate, ".late"}, {kDraw, ".draw"}};
        for (const auto& [hook, suffix] : passes)
            for (const Case& c : cases)
                if (c.heard & hook) expected.push_back(std::string(c.label) + suffix);
        EXPECT_EQ(w.journal, expected);
        w.journal.clear();
    }
}

TEST(HookMask, AClonedScriptKeepsItsClassHooks) {
    World w;
    Updater& original = w.make<Updater>(Made::ByType, "original");
    LateDrawer& drawer = w.make<LateDrawer>(Made::ByType, "drawer", &original.gameObject());
    GameObject& copy = w.engine.clone(original.gameObject());
    EXPECT_EQ(copy.getComponent<Updater>()->hooks(), original.hooks());
    EXPECT_EQ(copy.getComponent<LateDrawer>()->hooks(), drawer.hooks());
}

TEST(HookMask, ScriptsSwitchedOnOffAndAddedMidPassAmongOnesWithoutTheHook) {
    World w;
    Updater& a = w.make<Updater>(Made::ByType, "a");
    w.make<Quiet>(Made::ByType, "b");
    InheritsUpdate& c = w.make<InheritsUpdate>(Made::ByType, "c");
    LateDrawer& d = w.make<LateDrawer>(Made::ByType, "d");
    Updater& e = w.make<Updater>(Made::Elsewhere, "e");
    d.setEnabled(false);
    w.settle();
    // In its update, a switches off the next script that has one, switches on one that had been off and
    // removes a later one: the one switched off is not called, the removed one still is (removal waits
    // for the end of the frame), the one switched on starts in the next frame.
    a.inUpdate = [&](Updater& self) {
        c.setEnabled(false);
        d.setEnabled(true);
        self.engine().removeObject(e.gameObject());
    };
    w.frame();
    EXPECT_EQ(w.journal, (Journal{"a.update", "e.update"}));
    w.journal.clear();
    w.frame();
    EXPECT_EQ(w.journal, (Journal{"d.start", "a.update", "d.late", "d.draw"}));
    w.journal.clear();
    // Switched back on, c goes to the end of the scene order.
    c.setEnabled(true);
    w.frame();
    EXPECT_EQ(w.journal, (Journal{"a.update", "c.update", "d.late", "d.draw"}));
}

TEST(HookMask, AnUpdateAddedInAPhysicsStepWhenNoScriptHadOneRunsInThatFrame) {
    World w;
    Stepper& s = w.make<Stepper>(Made::ByType, "s");
    w.settle();
    s.inPhysicsStep = [&](Stepper& self) { w.make<Updater>(Made::ByType, "added", &self.gameObject()); };
    w.frame();
    EXPECT_EQ(w.journal, (Journal{"s.physics", "added.start", "added.update"}));
}

TEST(HookMask, ThePerFrameListKeepsItsOrderWhenItIsCompacted) {
    World w;
    std::vector<Noted*> scripts;
    for (int i = 0; i < 300; ++i) {
        const std::string label = std::to_string(i);
        if (i % 3 == 0)
            scripts.push_back(&w.make<Quiet>(Made::ByType, label));
        else if (i % 3 == 1)
            scripts.push_back(&w.make<Updater>(Made::ByType, label));
        else
            scripts.push_back(&w.make<LateDrawer>(Made::ByType, label));
    }
    w.settle();
    // Most go, which makes the engine squeeze its list at the end of the frame.
    for (int i = 0; i < 300; ++i)
        if (i % 10 != 0 && i % 10 != 4 && i % 10 != 8)
            w.engine.removeObject(scripts[static_cast<size_t>(i)]->gameObject());
    w.frame();
    w.journal.clear();
    for (int frame = 0; frame < 2; ++frame) {
        w.frame();
        Journal expected;
        for (const char* suffix : {".update", ".late", ".draw"})
            for (int i = 0; i < 300; ++i) {
                if (i % 10 != 0 && i % 10 != 4 && i % 10 != 8) continue;
                const bool updates = i % 3 == 1, draws = i % 3 == 2;
                if ((std::string(suffix) == ".update" && updates) ||
                    (std::string(suffix) != ".update" && draws))
                    expected.push_back(std::to_string(i) + suffix);
            }
        EXPECT_EQ(w.journal, expected);
        w.journal.clear();
    }
    EXPECT_EQ(w.engine.liveScriptCount(), 90u);
}

}  // namespace
