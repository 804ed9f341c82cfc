// Objectives and the objective event hub: counting, the threshold list, pickups by tag, kill counts.
#include <gtest/gtest.h>

#include <vector>

#include "level_fixture.h"

namespace hp::test {
namespace {

using nlohmann::json;

// Stands in for the level's reactions: records each call with the level manager's state at that moment.
class ReactionProbe : public Script {
  public:
    // The state is copied during the call. Read after the report had returned, it would already
    // include the completion, and the order of the two could not be checked.
    struct Seen {
        std::string what;
        int objectivesDone;
        bool completing;
    };
    std::vector<Seen> seen;
    // Looks the manager up on each call and dereferences without a check, so the scene must hold a
    // GameManager object with that component.
    void record(std::string what) {
        auto& gm = *engine().find("GameManager")->getComponent<GameManager>();
        seen.push_back({std::move(what), gm.noOfObjectivesDone, gm.isSequenceRunning("LevelComplete")});
    }
    // Makes Record callable from scene JSON: a list entry with op "Record" and arg "key" ends in
    // record("key"). The argument has to be a string, since std::get throws on any other
    // alternative.
    static void reflect(ClassBuilder<ReactionProbe>& c) {
        c.opFn("Record", ArgKind::String,
               [](ReactionProbe& p, const Arg& a) { p.record(std::get<std::string>(a)); });
    }
};

json probeObject() {
    return json::array({{{"name", "Probe"}, {"components", {{{"type", "ReactionProbe"}}}}}});
}
json record(const std::string& what) {
    return json::array({{{"target", "Probe"}, {"op", "Record"}, {"arg", what}}});
}
// Each list records its own label, so the probe shows which lists ran and in what order.
json allLists() {
    return {{"KeyPickedEvents", record("key")},
            {"LockPickedEvents", record("lockpick")},
            {"OtherObjectPickedEvents", record("other")},
            {"OtherEvents", record("guard")},
            {"CamDestroyedEvents", record("camera")},
            {"CertainNumberOfObjectivesCompletedEvents", record("threshold")}};
}

class Objectives : public ::testing::Test {
  protected:
    // The order matters: the probe type is registered before the scene that names it is loaded,
    // and a frame runs before the level is started. LevelStarted() is called directly, so no test
    // here has to press the start button.
    void load(const json& managerFields, const json& lists = allLists()) {
        f.engine().registry().add<ReactionProbe>("ReactionProbe");
        f.load(levelSceneJson(managerFields, lists, probeObject()));
        f.frames(1);
        f.gm().LevelStarted();
    }
    std::vector<std::string> seen() {
        std::vector<std::string> out;
        for (auto& s : f.component<ReactionProbe>("Probe").seen) out.push_back(s.what);
        return out;
    }
    LevelFixture f;
};

// Threshold and objective count are both 3 here, so the third report triggers both. The probe's
// snapshot shows the count already raised to 3 while the LevelComplete sequence is not yet
// running.
TEST_F(Objectives, ThresholdListFiresBeforeTheCompletionOnTheSameReport) {
    load({{"noOfObjectivesForCertainEvents", 3}});
    f.gm().AnotherObjectiveDone();
    f.gm().AnotherObjectiveDone();
    EXPECT_TRUE(seen().empty());
    f.gm().AnotherObjectiveDone();
    auto& probe = f.component<ReactionProbe>("Probe");
    // An assertion that stops the test, because the next lines index the first entry.
    ASSERT_EQ(probe.seen.size(), 1u);
    EXPECT_EQ(probe.seen[0].what, "threshold");
    EXPECT_EQ(probe.seen[0].objectivesDone, 3);
    EXPECT_FALSE(probe.seen[0].completing);  // the completion had not begun yet
    EXPECT_TRUE(f.gm().isSequenceRunning("LevelComplete"));
    EXPECT_EQ(f.soundCount("Audio/success"), 3);
}

// With a threshold of 1 the list runs when the count becomes 1 and not again at 2 or 3. A "reached
// or passed" comparison would record three entries.
TEST_F(Objectives, ThresholdBelowTheObjectiveCountFiresOnce) {
    load({{"noOfObjectivesForCertainEvents", 1}});
    for (int i = 0; i < 3; ++i) f.gm().AnotherObjectiveDone();
    EXPECT_EQ(seen(), std::vector<std::string>{"threshold"});
}

// Five reports go past the completion at 3 and still stay far below 999.
TEST_F(Objectives, DefaultThresholdNeverFires) {
    load(json::object());
    EXPECT_EQ(f.gm().noOfObjectivesForCertainEvents, 999);
    for (int i = 0; i < 5; ++i) f.gm().AnotherObjectiveDone();
    EXPECT_TRUE(seen().empty());
}

TEST_F(Objectives, CompletionBeginsOnceWhenTheCountIsReached) {
    load(json::object());
    f.gm().AnotherObjectiveDone();
    f.gm().AnotherObjectiveDone();
    EXPECT_FALSE(f.gm().isSequenceRunning("LevelComplete"));
    f.gm().AnotherObjectiveDone();
    EXPECT_TRUE(f.gm().isSequenceRunning("LevelComplete"));
    // The HUD goes except the completion panel, the minimap camera goes, the pad is off.
    EXPECT_FALSE(f.active("MyUI/Timer"));
    EXPECT_FALSE(f.active("MyUI/FadePanel"));
    EXPECT_FALSE(f.active("MinimapCam"));
    EXPECT_FALSE(f.object("MyUI/Controls/MovementPad").getComponent<TouchPad>()->enabled());
    f.gm().AnotherObjectiveDone();  // past the count: no second completion
    // A second completion would show up as two running sequences.
    EXPECT_EQ(f.gm().runningSequenceCount(), 1);
    // The two waits bracket the panel's delay: still closed 1.9 s after the last report, open by
    // 2.1 s.
    f.seconds(1.9f);
    EXPECT_FALSE(f.active("MyUI/LevelCompletePanel"));
    f.seconds(0.2f);
    EXPECT_TRUE(f.active("MyUI/LevelCompletePanel"));
    EXPECT_EQ(f.timeScale(), 0);
    EXPECT_EQ(f.analyticsCount("Completed"), 1);
    EXPECT_FALSE(f.gm().gameEnded);  // completion leaves the flags as they are
}

TEST_F(Objectives, PickupsDispatchByExactTag) {
    load(json::object());
    struct Case {
        std::string tag;
        std::vector<std::string> lists;
    } cases[] = {{"Key", {"key"}},
                 {"LockPick", {"lockpick"}},
                 {"Cube", {"other"}},
                 {"OtherInteractable", {"other"}},
                 {"key", {}},
                 {"Door", {}},
                 {"", {}}};
    // Started sounds pile up across the cases, so the expected total rises by one each time, from
    // 1 to 7. The equip sound therefore plays even for tags that match no list, including "key" in
    // lower case and the empty tag.
    int equips = 0;
    for (const auto& c : cases) {
        // Unlike the sounds, the probe is emptied for each case, so only this tag's lists are
        // compared.
        f.component<ReactionProbe>("Probe").seen.clear();
        f.gm().OnItemEquipped(c.tag);
        EXPECT_EQ(seen(), c.lists) << "tag \"" << c.tag << "\"";
        EXPECT_EQ(f.soundCount("Audio/Equip"), ++equips) << "tag \"" << c.tag << "\"";
    }
}

TEST_F(Objectives, EmptyListsStillCountObjectivesAndEndTheLevel) {
    load(json::object(), json::object());
    f.gm().OnItemEquipped("Key");
    EXPECT_EQ(f.soundCount("Audio/Equip"), 1);
    for (int i = 0; i < 3; ++i) f.gm().AnotherObjectiveDone();
    f.seconds(2.1f);
    EXPECT_TRUE(f.active("MyUI/LevelCompletePanel"));
}

// No frame runs between the pickup and the check, so a list deferred to the next frame would fail
// here.
TEST_F(Objectives, HubListsReportObjectivesWithinTheSameStep) {
    // The key's list counts an objective: the pickup and the count happen in one call.
    load(json::object(),
         {{"KeyPickedEvents", json::array({{{"target", "GameManager"}, {"op", "AnotherObjectiveDone"}}})}});
    f.gm().OnItemEquipped("Key");
    EXPECT_EQ(f.gm().noOfObjectivesDone, 1);
    EXPECT_TRUE(f.engine().log().contains("KeyPickedEvents invoked"));
}

TEST_F(Objectives, EveryInvokeOperationRunsItsList) {
    load(json::object());
    auto& hub = f.hub();
    hub.InvokeKeyPickedEvents();
    hub.InvokeLockPickedEvents();
    hub.InvokeOtherObjectPickedEvents();
    hub.InvokeOtherEvents();
    hub.InvokeCameraDestroyedEvents();
    hub.InvokeCertainNumberOfObjectivesCompletedEvents();
    // The vectors compare in order, so an operation wired to another list fails even if each label
    // appears once.
    EXPECT_EQ(seen(), (std::vector<std::string>{"key", "lockpick", "other", "guard", "camera", "threshold"}));
}

// One kill of two is not enough, the second starts the completion. This path opens the panel
// sooner than the objective path: by 1.1 s, where the other is still closed at 1.9 s.
TEST_F(Objectives, KillCountCompletesWithoutHidingTheHud) {
    load({{"allKilledComplete", true}, {"levelEnemies", 2}});
    f.gm().EnemyKilled();
    EXPECT_FALSE(f.gm().isSequenceRunning("LevelComplete"));
    f.gm().EnemyKilled();
    EXPECT_TRUE(f.gm().isSequenceRunning("LevelComplete"));
    EXPECT_TRUE(f.active("MyUI/Timer"));
    EXPECT_TRUE(f.active("MinimapCam"));
    f.seconds(1.1f);
    EXPECT_TRUE(f.active("MyUI/LevelCompletePanel"));
}

// The single kill reaches levelEnemies, but allKilledComplete is not set. Waiting 2 s outlasts the
// 1.1 s within which the kill path opens its panel.
TEST_F(Objectives, KillsDoNotCompleteALevelThatIsNotAKillCountLevel) {
    load({{"levelEnemies", 1}});
    f.gm().EnemyKilled();
    EXPECT_EQ(f.gm().enemiesDefeated, 1);
    f.seconds(2);
    EXPECT_FALSE(f.active("MyUI/LevelCompletePanel"));
}

// Three calls in a row count as one aim and give one tap. Looking away clears checkOnInteract, so
// the next aim taps again and the total becomes 2.
TEST_F(Objectives, InteractPromptPlaysTheTapOncePerAim) {
    load(json::object());
    for (int i = 0; i < 3; ++i) f.gm().RayOnInteractableObject();
    EXPECT_EQ(f.soundCount("Audio/Tap"), 1);
    EXPECT_TRUE(f.active("MyUI/InteractButton"));
    f.gm().RayNotOnInteractableObject();
    EXPECT_FALSE(f.active("MyUI/InteractButton"));
    EXPECT_FALSE(f.gm().checkOnInteract);
    f.gm().RayOnInteractableObject();
    EXPECT_EQ(f.soundCount("Audio/Tap"), 2);
}

}  // namespace
}  // namespace hp::test
