// Trigger events reach the scripts whose class has the hook for them and pass over the others: a zone
// whose scripts only look for an enter is not told its stays. Scripts added, switched on or off in the
// middle of the dispatch are told as before.
#include <gtest/gtest.h>

#include <functional>

#include "physics_test_support.h"
#include "support/made_component.h"

namespace hp::testing {
namespace {

// Writes "Label:enter Ball", ... in a journal shared by every script of a case.
class Heard : public Script {
  public:
    std::vector<std::string>* journal = nullptr;
    std::string label;
    void note(const char* what, const Collider& other) {
        if (journal) journal->push_back(label + ":" + what + " " + other.gameObject().name());
    }
};

class EnterOnly : public Heard {
  public:
    std::function<void(EnterOnly&)> inEnter;  // runs once
    void onTriggerEnter(Collider& other) override {
        note("enter", other);
        if (auto once = std::move(inEnter)) {
            inEnter = nullptr;
            once(*this);
        }
    }
};
class StayOnly : public Heard {
  public:
    void onTriggerStay(Collider& other) override { note("stay", other); }
};
class LeaveOnly : public Heard {
  public:
    void onTriggerLeave(Collider& other) override { note("leave", other); }
};
class EnterOnlyChild : public EnterOnly {};
class AllThree : public Heard {
  public:
    void onTriggerEnter(Collider& other) override { note("enter", other); }
    void onTriggerStay(Collider& other) override { note("stay", other); }
    void onTriggerLeave(Collider& other) override { note("leave", other); }
};
// Has a per-frame hook and no trigger hook (a teacher's patrol on her body).
class Walker : public Heard {
  public:
    int updates = 0;
    void onUpdate() override { ++updates; }
};

using test::Made;

// A kinematic ball, moved by the test, and a trigger zone at the origin.
struct Crossing : PhysicsEngine {
    std::vector<std::string> journal;
    GameObject& zone = object("Zone", {0, 0, 0});
    GameObject& ball = object("Ball", {-3, 0, 0});
    Crossing() {
        engine.registry().add<StayOnly>("StayOnly");
        engine.registry().add<AllThree>("AllThree");
        box(zone, {2, 2, 2}, true);
        ball.addComponent<SphereCollider>().radius = 0.25f;
        ball.addComponent<Rigidbody>().isKinematic = true;
    }
    template <class T>
    T& listen(GameObject& on, const std::string& label, Made how = Made::ByType) {
        return test::makeComponent<T>(engine, on, how, [&](T& c) {
            c.journal = &journal;
            c.label = label;
        });
    }
    // Into the zone in one step, two steps inside, out in one.
    void crossOnce() {
        ball.transform().setPosition({0, 0, 0});
        frames(3);
        ball.transform().setPosition({3, 0, 0});
        frames(1);
    }
};

TEST(PhysicsTriggerHooks, EachScriptHearsThePhasesItsClassHas) {
    Crossing s;
    s.listen<EnterOnly>(s.zone, "enterOnly");
    s.listen<StayOnly>(s.zone, "stayOnly");
    s.listen<LeaveOnly>(s.zone, "leaveOnly");
    s.listen<EnterOnlyChild>(s.zone, "enterOnlyChild");
    s.listen<AllThree>(s.zone, "allThree");
    s.listen<StayOnly>(s.zone, "stayOnlyFromRegistry", Made::ByRegistry);
    s.listen<AllThree>(s.zone, "allThreeElsewhere", Made::Elsewhere);
    Walker& walker = s.listen<Walker>(s.ball, "walker");
    s.listen<LeaveOnly>(s.ball, "ballLeaveOnly", Made::Elsewhere);
    s.frames(1);
    s.crossOnce();
    // Each side's scripts in their order (which side is told first is the world's business).
    std::vector<std::string> zoneHeard, ballHeard;
    for (const std::string& line : s.journal)
        (line.rfind("ball", 0) == 0 ? ballHeard : zoneHeard).push_back(line);
    EXPECT_EQ(zoneHeard, (std::vector<std::string>{
                             "enterOnly:enter Ball", "enterOnlyChild:enter Ball", "allThree:enter Ball",
                             "allThreeElsewhere:enter Ball",  // the enter step
                             "stayOnly:stay Ball", "allThree:stay Ball", "stayOnlyFromRegistry:stay Ball",
                             "allThreeElsewhere:stay Ball",  // two stays
                             "stayOnly:stay Ball", "allThree:stay Ball", "stayOnlyFromRegistry:stay Ball",
                             "allThreeElsewhere:stay Ball",  //
                             "leaveOnly:leave Ball", "allThree:leave Ball", "allThreeElsewhere:leave Ball"}));
    EXPECT_EQ(ballHeard, std::vector<std::string>{"ballLeaveOnly:leave Zone"});
    EXPECT_EQ(walker.updates, 5);
}

TEST(PhysicsTriggerHooks, AScriptAddedInACallbackHearsTheNextStepsPhasesEvenIfNoneBeforeHadThem) {
    Crossing s;
    // The zone's only script looks for enters; in its first it adds one that looks for stays and leaves.
    EnterOnly& opener = s.listen<EnterOnly>(s.zone, "opener");
    opener.inEnter = [&](EnterOnly& self) { s.listen<AllThree>(self.gameObject(), "added"); };
    s.frames(1);
    s.crossOnce();
    EXPECT_EQ(s.journal, (std::vector<std::string>{"opener:enter Ball", "added:stay Ball", "added:stay Ball",
                                                   "added:leave Ball"}));
}

TEST(PhysicsTriggerHooks, ScriptsSwitchedOffOrOnInACallbackAreToldAccordingly) {
    Crossing s;
    EnterOnly& switcher = s.listen<EnterOnly>(s.zone, "switcher");
    AllThree& next = s.listen<AllThree>(s.zone, "next");
    StayOnly& sleeper = s.listen<StayOnly>(s.zone, "sleeper");
    sleeper.setEnabled(false);
    // In the enter, the switcher turns the script after it off and a stay-only one on.
    switcher.inEnter = [&](EnterOnly&) {
        next.setEnabled(false);
        sleeper.setEnabled(true);
    };
    s.frames(1);
    s.crossOnce();
    EXPECT_EQ(s.journal,
              (std::vector<std::string>{"switcher:enter Ball", "sleeper:stay Ball", "sleeper:stay Ball"}));
}

TEST(PhysicsTriggerHooks, AScriptRemovedInACallbackIsToldUntilTheEndOfItsFrame) {
    Crossing s;
    EnterOnly& remover = s.listen<EnterOnly>(s.zone, "remover");
    AllThree& going = s.listen<AllThree>(s.zone, "going");
    const std::shared_ptr<Component> keep = going.selfShared();
    remover.inEnter = [&](EnterOnly& self) { self.gameObject().removeComponent(going); };
    s.frames(1);
    s.crossOnce();
    // It still hears the enter it was removed in; it is gone at the end of that frame, before any stay.
    EXPECT_EQ(s.journal, (std::vector<std::string>{"remover:enter Ball", "going:enter Ball"}));
}

}  // namespace
}  // namespace hp::testing
