// Trigger zones with activator tags and a paged hint, the "D_" objects zone, and the 2D title area.
#include <gtest/gtest.h>

#include "level/game_manager.h"
#include "level/ui_controller.h"
#include "objectives/change_level_description.h"
#include "objectives/custom_trigger_action_script.h"
#include "objectives/dynamic_objects_zone.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_text.h"
#include "world/auto_type.h"
#include "world_fixture.h"

namespace hp::test {
namespace {

const Vec3 kZone{0, 0, 0};
const Vec3 kAway{20, 0, 0};

// ---- CustomTriggerActionScript ------------------------------------------------------------------

json zoneScene(json zoneFields, bool zoneSound = true) {
    // The two event lists drive different counters: entering raises noOfObjectivesDone and leaving
    // raises enemiesDefeated. Tests can then count entries and exits separately without a special
    // listener.
    json zone = {{"type", "CustomTriggerActionScript"},
                 {"PointUI", "HintCanvas/HintPanel"},
                 {"activatorTags", {"Player", "MoneyCrate"}},
                 {"TriggerEnter_Events", {{{"target", "GameManager"}, {"op", "AnotherObjectiveDone"}}}},
                 {"TriggerExit_Events", {{{"target", "GameManager"}, {"op", "EnemyKilled"}}}}};
    // Replaces whole keys instead of merging them, so a test that passes activatorTags gets
    // exactly its own list and loses the default one.
    zone.update(zoneFields);
    json box = triggerBox("HintZone", kZone, {2, 2, 2}, zone);
    // The source must not play on awake, otherwise the sound count would not start from zero.
    // Leaving it out altogether gives the zone without a sound.
    if (zoneSound)
        box["components"].push_back(
            {{"type", "AudioSource"}, {"clip", "Audio/Reveal"}, {"playOnAwake", false}});
    // The panel and the zone refer to each other: the zone holds the panel's path, and the panel's
    // Next button calls UpdatePointText on the zone. The story is the text typed first, before any
    // page is turned.
    json hint = {
        {"prefab", "HintPanel"},
        {"name", "HintPanel"},
        {"active", true},
        {"set",
         {{"PointText", {{"AutoType", {{"story", "First page"}}}}},
          {"Next", {{"UiButton", {{"onClick", {{{"target", "HintZone"}, {"op", "UpdatePointText"}}}}}}}}}}};
    json canvas = {{"name", "HintCanvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", {hint}}};
    return levelScene({{"hasCutscene", false}},
                      {playerBox(kAway), movingBox("Crate", "MoneyCrate", {25, 0, 0}),
                       movingBox("Stranger", "Untagged", {30, 0, 0}),
                       movingBox("Teacher", "Enemy", {35, 0, 0}), box, canvas});
}

// Takes just the zone fields that differ from the defaults, then runs two frames so that the
// start-up work is done. The typing of the first page is still under way at that point.
struct ZoneFixture : WorldFixture {
    explicit ZoneFixture(json fields = json::object(), bool zoneSound = true) {
        load(zoneScene(std::move(fields), zoneSound));
        run(2);
    }
    GameManager& gm() { return component<GameManager>("GameManager"); }
    CustomTriggerActionScript& zone() { return component<CustomTriggerActionScript>("HintZone"); }
    // Returns the text shown so far, which is a part of the page while typing is in progress.
    std::string pageText() { return object("HintCanvas/HintPanel/PointText").getComponent<UiText>()->text; }
    AutoType& typer() { return component<AutoType>("HintCanvas/HintPanel/PointText"); }
};

TEST(CustomTriggerAction, FindsTheHudWhenFirstActivated) {
    ZoneFixture f;
    // The scene gives the zone no reference to the HUD, so the zone must have found this component
    // by itself.
    EXPECT_EQ(f.zone().uicontroller.get(), f.object("UIController").getComponent<UIController>());
    EXPECT_EQ(f.zone().text_Index, 0);
}

TEST(CustomTriggerAction, ActivatorTagsFireTheEnterListAndTheSoundAndTheExitList) {
    ZoneFixture f;
    f.place("Player", kZone);
    EXPECT_EQ(f.gm().noOfObjectivesDone, 1);
    EXPECT_EQ(f.soundCount("Audio/Reveal"), 1);
    // The player is still inside when the crate comes in. Each activator fires the lists on its
    // own entry and exit, so the counts go 1, 2 and later 1, 2 again for the exits.
    f.place("Crate", kZone);
    EXPECT_EQ(f.gm().noOfObjectivesDone, 2);
    EXPECT_EQ(f.soundCount("Audio/Reveal"), 2);
    EXPECT_EQ(f.gm().enemiesDefeated, 0);
    f.place("Player", kAway);
    EXPECT_EQ(f.gm().enemiesDefeated, 1);
    f.place("Crate", kAway);
    EXPECT_EQ(f.gm().enemiesDefeated, 2);
}

TEST(CustomTriggerAction, OtherTagsFireNothingAndPlayNoSound) {
    ZoneFixture f;
    // Both visitors go in and out, so the enter list and the exit list are tested together.
    for (const char* who : {"Stranger", "Teacher"}) {
        f.place(who, kZone);
        f.place(who, kAway);
    }
    EXPECT_EQ(f.gm().noOfObjectivesDone, 0);
    EXPECT_EQ(f.gm().enemiesDefeated, 0);
    EXPECT_EQ(f.soundCount("Audio/Reveal"), 0);
}

TEST(CustomTriggerAction, TagsMatchExactly) {
    // The tag differs from the player's in case alone, and that must be enough to keep the zone
    // silent.
    ZoneFixture f(json{{"activatorTags", {"player"}}});
    f.place("Player", kZone);
    EXPECT_EQ(f.gm().noOfObjectivesDone, 0);
}

TEST(CustomTriggerAction, AZoneWithoutASoundStillFiresItsList) {
    ZoneFixture f(json::object(), false);
    f.place("Player", kZone);
    EXPECT_EQ(f.gm().noOfObjectivesDone, 1);
}

TEST(HintPages, TheFirstNextShowsTheSecondOfTwoPagesAndHidesNextAFurtherCallOnlyClicksAndStopsTyping) {
    ZoneFixture f(json{{"PointText", {"First page", "Second page"}}});
    // Ten characters at 0.03 s each take about 0.3 s, so a second is ample. The wait is needed
    // because Next cannot be pressed until the page has been typed.
    f.runSeconds(1);
    EXPECT_EQ(f.pageText(), "First page");
    GameObject& next = f.object("HintCanvas/HintPanel/Next");
    ASSERT_TRUE(next.getComponent<UiButton>()->interactable);
    // The player presses Next.
    ASSERT_TRUE(f.game().clickButton(next));
    EXPECT_EQ(f.zone().text_Index, 1);
    // Page index 1 is the last of two, so the button goes away in the same call that shows the
    // page.
    EXPECT_FALSE(next.activeSelf());
    EXPECT_EQ(f.soundCount("Audio/ButtonClick"), 1);
    // The first character appears at once, and the old page's text is already gone.
    EXPECT_EQ(f.pageText(), "S");
    // Three frames are about 0.047 s, time for at least one more character but far from all
    // eleven.
    f.run(3);
    const std::string partly = f.pageText();
    EXPECT_GT(partly.size(), 1u);
    EXPECT_LT(partly.size(), std::string("Second page").size());
    // The scene may still call it (the button is gone): the sound plays and the typing stops where it is.
    f.zone().UpdatePointText();
    EXPECT_EQ(f.soundCount("Audio/ButtonClick"), 2);
    EXPECT_EQ(f.zone().text_Index, 1);
    f.runSeconds(1);
    // A second would have been enough to finish the page, so unchanged text shows that the typing
    // was stopped, not slowed.
    EXPECT_EQ(f.pageText(), partly);
}

TEST(HintPages, PagesTurnWhileTheGameIsPaused) {
    ZoneFixture f(json{{"PointText", {"One", "Two", "Three"}}});
    // With the time scale at 0, scaled time stands still while frames go on, so the typing has to
    // run on unscaled time for the pages to appear.
    f.engine().time().timeScale = 0;
    f.runSeconds(0.5f);
    f.zone().UpdatePointText();
    f.runSeconds(0.5f);
    EXPECT_EQ(f.pageText(), "Two");
    // Page two of three leaves another to come, so Next stays; it is hidden once the third page is
    // shown.
    EXPECT_TRUE(f.object("HintCanvas/HintPanel/Next").activeSelf());
    f.zone().UpdatePointText();
    f.runSeconds(0.5f);
    EXPECT_EQ(f.pageText(), "Three");
    EXPECT_FALSE(f.object("HintCanvas/HintPanel/Next").activeSelf());
    EXPECT_EQ(f.soundCount("Audio/ButtonClick"), 2);
}

// With an empty page list the index must stay at 0 and Next must stay visible, so the call is
// harmless apart from its click.
TEST(HintPages, NoPagesOnlyPlaysTheSound) {
    ZoneFixture f;
    f.zone().UpdatePointText();
    EXPECT_EQ(f.zone().text_Index, 0);
    EXPECT_EQ(f.soundCount("Audio/ButtonClick"), 1);
    EXPECT_TRUE(f.object("HintCanvas/HintPanel/Next").activeSelf());
}

TEST(HintPanelPrefab, TypesItsStoryWithNextAndOkWaitingAndOkClosesThePanel) {
    ZoneFixture f;
    // Frames are 1/64 s, a character each 0.03 s: part way after a few frames.
    EXPECT_LT(f.pageText().size(), std::string("First page").size());
    // Next cannot be pressed during typing and becomes available once the whole story is shown.
    EXPECT_FALSE(f.object("HintCanvas/HintPanel/Next").getComponent<UiButton>()->interactable);
    f.runSeconds(1);
    EXPECT_EQ(f.pageText(), "First page");
    EXPECT_TRUE(f.object("HintCanvas/HintPanel/Next").getComponent<UiButton>()->interactable);
    ASSERT_TRUE(f.game().clickButton(f.object("HintCanvas/HintPanel/OK")));
    EXPECT_FALSE(f.active("HintCanvas/HintPanel"));
}

// ---- DynamicObjectsZone --------------------------------------------------------------------------

json dynamicScene(int required, int requiredCars = 0, json cars = json::array()) {
    // Each firing adds one to noOfObjectivesDone, so that counter gives the number of times the
    // zone fired. Three of the boxes have D_ in their names, while Box and d_box do not, and Car1
    // stands far outside the zone.
    json zone = {{"type", "DynamicObjectsZone"},
                 {"Requiredcrates", required},
                 {"requiredCars", requiredCars},
                 {"cars", cars},
                 {"TriggerEnterEvents", {{{"target", "GameManager"}, {"op", "AnotherObjectiveDone"}}}}};
    return levelScene(
        {{"hasCutscene", false}},
        {triggerBox("PushZone", kZone, {4, 2, 4}, zone), movingBox("D_Box1", "Untagged", {20, 0, 0}),
         movingBox("BigD_Box", "Untagged", {22, 0, 0}), movingBox("D_Box3", "Untagged", {24, 0, 0}),
         movingBox("Box", "Untagged", {26, 0, 0}), movingBox("d_box", "Untagged", {28, 0, 0}),
         objectAt("Car1", {50, 0, 0})});
}

// The mark is matched as a case-sensitive substring at the start, in the middle or at the end. A
// lower-case d, a hyphen instead of the underscore and an empty name all fail.
TEST(DynamicObjectsZone, NamesContainingTheMarkAnywhereCount) {
    EXPECT_TRUE(isDynamicObjectName("D_"));
    EXPECT_TRUE(isDynamicObjectName("D_Box"));
    EXPECT_TRUE(isDynamicObjectName("BigD_Box"));
    EXPECT_TRUE(isDynamicObjectName("BoxD_"));
    EXPECT_FALSE(isDynamicObjectName("d_box"));
    EXPECT_FALSE(isDynamicObjectName("D-Box"));
    EXPECT_FALSE(isDynamicObjectName(""));
}

TEST(DynamicObjectsZone, FiresOnEveryEntryAfterWhichTheCountsMatchAndNeverOnAnExit) {
    WorldFixture f;
    f.load(dynamicScene(2));
    f.run(2);
    auto& zone = f.component<DynamicObjectsZone>("PushZone");
    auto& gm = f.component<GameManager>("GameManager");
    f.place("D_Box1", {-1, 0, 0});
    EXPECT_EQ(zone.crates.size(), 1u);
    EXPECT_EQ(gm.noOfObjectivesDone, 0);
    f.place("BigD_Box", {1, 0, 0});  // "D_" in the middle counts
    EXPECT_EQ(zone.crates.size(), 2u);
    EXPECT_EQ(gm.noOfObjectivesDone, 1);
    // The count already matches when these two come in, yet nothing fires: an unmarked object
    // neither joins the list nor sets off another check.
    f.place("Box", {0, 0, 1});
    f.place("d_box", {0, 0, -1});
    EXPECT_EQ(zone.crates.size(), 2u);
    EXPECT_EQ(gm.noOfObjectivesDone, 1);
    // The requirement is an exact count and not a minimum, so going past it does not fire.
    f.place("D_Box3", {1, 0, 1});  // three is not two
    EXPECT_EQ(gm.noOfObjectivesDone, 1);
    f.place("D_Box3", {40, 0, 0});  // back to two by leaving: nothing fires
    EXPECT_EQ(zone.crates.size(), 2u);
    EXPECT_EQ(gm.noOfObjectivesDone, 1);
    EXPECT_EQ(f.logCount("D_Box3 left PushZone"), 1);
    f.place("D_Box1", {40, 2, 0});
    EXPECT_EQ(zone.crates.size(), 1u);
    // Identity is checked as well as size, to show that the object that left was removed and not
    // simply the last one added.
    EXPECT_EQ(zone.crates[0].get(), &f.object("BigD_Box"));
    f.place("D_Box1", {-1, 0, 0});  // entering again matches again
    EXPECT_EQ(gm.noOfObjectivesDone, 2);
}

TEST(DynamicObjectsZone, TheScenesCarsCountTowardsTheRequirement) {
    WorldFixture f;
    f.load(dynamicScene(1, 1, json::array()));
    f.run(2);
    auto& gm = f.component<GameManager>("GameManager");
    f.place("D_Box1", {0, 0, 0});
    EXPECT_EQ(gm.noOfObjectivesDone, 0);  // no car in the list

    WorldFixture g;
    // Car1 stays at x = 50 and never enters the zone. It counts because it is in the cars list, so
    // one crate and one listed car meet the requirement when the crate arrives.
    g.load(dynamicScene(1, 1, json::array({"Car1"})));
    g.run(2);
    g.place("D_Box1", {0, 0, 0});
    EXPECT_EQ(g.component<GameManager>("GameManager").noOfObjectivesDone, 1);
}

// ---- ChangeLevelDescription ----------------------------------------------------------------------

TEST(ChangeLevelDescription, ShowsTheTitleWhileA2DAreaIsInsideAndClearsItWhenItLeaves) {
    WorldFixture f;
    json title = {{"name", "Title"},
                  {"components", {{{"type", "RectTransform"}}, {{"type", "UiText"}, {"text", "old"}}}}};
    f.load(
        {{"objects",
          {{{"name", "TitleCanvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", {title}}},
           objectAt(
               "Gym", {0, 0, 0},
               {{{"type", "Area2D"}, {"size", {2, 2}}, {"isTrigger", true}},
                {{"type", "ChangeLevelDescription"}, {"titleText", "TitleCanvas/Title"}, {"title", "Gym"}}}),
           objectAt("Marker", {10, 0, 0}, {{{"type", "Area2D"}, {"size", {0.5, 0.5}}}})}}});
    // Looks the text up again on each call, so every check sees the current value and not a copy
    // taken before the marker moved.
    auto text = [&] { return f.object("TitleCanvas/Title").getComponent<UiText>()->text; };
    f.run(2);
    // The text from the scene stays in place until something enters the area.
    EXPECT_EQ(text(), "old");
    // The marker spans 0.25 to 0.75 on both axes, well inside the 2 by 2 area about the origin.
    f.place("Marker", {0.5f, 0.5f, 0});
    EXPECT_EQ(text(), "Gym");
    EXPECT_EQ(f.logCount("Marker entered Gym: Gym"), 1);
    f.place("Marker", {10, 0, 0});
    // Leaving clears the text to empty; the earlier "old" is not brought back.
    EXPECT_EQ(text(), "");
    EXPECT_EQ(f.logCount("Marker left Gym"), 1);
}

}  // namespace
}  // namespace hp::test
