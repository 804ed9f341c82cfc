// The small first-person behaviours: the forced crouch's 25 heights, the button cooldown, the
// screenshot key, the arms selector's rules, links, the hand sway and the broken-camera zone.
#include <gtest/gtest.h>

#include <filesystem>

#include "action_scene.h"
#include "platform/core/engine.h"
#include "platform/host/services_system.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/ui_button.h"
#include "player/head_bob.h"
#include "player/hud_buttons.h"
#include "player/zabardasti_crouch.h"
#include "props/grim_digital_camera.h"

namespace hp::test {
namespace {

// Records the camera holder's height at the end of every frame (after the crouch's writes).
class HeightProbe : public Script {
  public:
    // Filled from the scene through reflect below; while it resolves to nothing, the probe records
    // nothing for that frame.
    Ref<GameObject> holder;
    // Holds one entry per frame, so the tests use its size as a frame mark and count back from it.
    std::vector<float> heights;
    void onStart() override { startSequence("Probe", Probe()); }
    // The loop has no exit of its own; it gives control back at each co_await and resumes at the
    // next end of frame.
    Sequence Probe() {
        for (;;) {
            co_await endOfFrame();
            if (auto* h = holder.get()) heights.push_back(h->transform().localPosition().y);
        }
    }
    static void reflect(ClassBuilder<HeightProbe>& c) { c.field("holder", &HeightProbe::holder); }
};

// The trigger box reaches 1.5 either way from its centre, so along z it spans 8.5 to 11.5. The
// tests put the player at z 10 to be inside it and at z 0 to be outside.
json crouchZone() {
    return {{"name", "LowCeiling"},
            {"position", v3({0, 1, 10})},
            {"components",
             {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", v3({3, 3, 3})}},
              {{"type", "ZabardastiCrouch"}}}}};
}

struct Crouch : ActionFixture {
    Crouch() {
        // The type has to be registered before load, since the scene names it as a component. The
        // find keeps it from being added again when the registry already has it.
        if (!engine().registry().find("HeightProbe")) engine().registry().add<HeightProbe>("HeightProbe");
        load(actionScene(
            json::array({crouchZone(),
                         {{"name", "Probe"},
                          {"components", {{{"type", "HeightProbe"}, {"holder", "Player/CamHolder"}}}}}})));
    }
};

TEST(ForcedCrouch, GoingDownWritesTwentyFiveHeightsAndSwitchesTheBobOff) {
    Crouch f;
    auto& probe = f.component<HeightProbe>("Probe");
    // Off its rest so that the first write (height 0, x and z forced to 0) shows too.
    f.object("Player/CamHolder").transform().setLocalPosition({0.3f, 0.5f, 0.2f});
    f.frames(1);
    // Heights recorded before this mark are left out, so only frames after the player enters the
    // zone are counted.
    const size_t start = probe.heights.size();
    f.putPlayer({0, 1, 10});
    // Forty frames leave room for the 25 writes and for the zone to notice the player.
    f.frames(40);
    ASSERT_EQ(f.soundCount("Audio/Hide"), 1);
    EXPECT_FALSE(f.object("Player/CamHolder").getComponent<Grim_HeadBob>()->enabled());
    std::vector<float> written;
    // Starts at the height set above, so frames still at 0.5 before the crouch begins are not
    // counted. Only changes are kept: from 0 down to -1.2 in 25 heights is 24 steps, 0.05 each if
    // they are even.
    float last = 0.5f;
    for (size_t i = start; i < probe.heights.size(); ++i)
        if (probe.heights[i] != last) {
            written.push_back(probe.heights[i]);
            last = probe.heights[i];
        }
    ASSERT_EQ(written.size(), 25u);
    EXPECT_FLOAT_EQ(written.front(), 0.0f);
    EXPECT_NEAR(written.back(), -1.2f, 1e-4f);
    // x and z were set to 0.3 and 0.2 above, so zeros here show that the crouch wrote them as
    // well.
    const Vec3 p = f.object("Player/CamHolder").transform().localPosition();
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.z, 0);
}

TEST(ForcedCrouch, GoingUpWritesTwentyFiveHeightsBackToStanding) {
    Crouch f;
    f.putPlayer({0, 1, 10});
    // Lets the way down finish first, so the rise starts from the full crouch.
    f.frames(40);
    auto& probe = f.component<HeightProbe>("Probe");
    f.putPlayer({0, 1, 0});
    f.frames(3);
    ASSERT_EQ(f.soundCount("Audio/Unhide"), 1);
    EXPECT_TRUE(f.object("Player/CamHolder").getComponent<Grim_HeadBob>()->enabled());
    // Steps back over the three frames just run, because the rise may already have begun in them.
    // This relies on the probe adding exactly one height per frame.
    const size_t start = probe.heights.size() - 3;
    f.frames(40);
    std::vector<float> written;
    // A value no height can equal, so the first recorded one is kept. Frames resting at -1.2 and a
    // first write of the same value merge into one entry, which is why the crouched height counts
    // among the 25.
    float last = -99;
    for (size_t i = start; i < probe.heights.size(); ++i)
        if (probe.heights[i] != last) {
            written.push_back(probe.heights[i]);
            last = probe.heights[i];
        }
    EXPECT_EQ(written.size(), 25u);
    EXPECT_NEAR(written.front(), -1.2f, 1e-6f);
    EXPECT_NEAR(written.back(), 0.0f, 1e-4f);
}

TEST(ButtonCooldown, TheButtonRestsForItsSeconds) {
    ActionFixture f;
    f.load(actionScene(json{
        {"name", "Cooldown"},
        {"components", {{{"type", "UiButton"}}, {{"type", "HideForSecondsScript"}, {"noOfSeconds", 2}}}}}));
    auto& button = f.component<UiButton>("Cooldown");
    // Calls the cooldown directly rather than through a click on the button.
    f.component<HideForSecondsScript>("Cooldown").HideObjectCaller();
    EXPECT_FALSE(button.interactable);
    // The two waits bracket the 2 s cooldown: still resting at 1.9 s, free again by 2.1 s.
    f.seconds(1.9f);
    EXPECT_FALSE(button.interactable);
    f.seconds(0.2f);
    EXPECT_TRUE(button.interactable);
}

TEST(Screenshots, KSavesNumberedShotsInTheDataFolderAndRemembersTheNumber) {
    ActionFixture f;
    f.load(actionScene(json{{"name", "Shots"}, {"components", {{{"type", "CaptureScreen"}}}}}));
    f.press("K");
    f.frames(1);
    f.press("K");
    f.frames(1);
    // The stored number is that of the next shot, not the count taken: shots 1 and 2 leave 3
    // behind.
    EXPECT_EQ(services(f.component<Script>("Shots")).prefs().getInt("Screenshot", 0), 3);
    const auto first = (f.dataDir() / "Screenshot1.png").string();
    const auto second = (f.dataDir() / "Screenshot2.png").string();
    bool sawFirst = false, sawSecond = false;
    // Searches the log for the full paths, which also shows the folder used; the files themselves
    // are not opened.
    for (const auto& line : f.engine().log().lines()) {
        if (line.find(first) != std::string::npos) sawFirst = true;
        if (line.find(second) != std::string::npos) sawSecond = true;
    }
    EXPECT_TRUE(sawFirst);
    EXPECT_TRUE(sawSecond);
}

TEST(ArmsSelector, BothFlagsLogAndLeaveTheMaterialsAlone) {
    ActionFixture f;
    f.load(actionScene(json{{"name", "Arms"},
                            {"components",
                             {{{"type", "SkinnedMeshRenderer"}, {"materials", {"Skin"}}},
                              {{"type", "Grim_ArmsSelector"},
                               {"ArmsMesh", {"Arms"}},
                               {"Normal", true},
                               {"Bloody", true},
                               {"normalMaterial", "Clean"},
                               {"bloodyMaterial", "Blood"}}}}}));
    // No frame is run after load, so the selector must already have made its choice by then. The
    // renderer starts with "Skin", a name neither option uses, so any replacement would show.
    EXPECT_EQ(f.logCount("You must select only one of the bool! Normal or Bloody, not both!"), 1);
    EXPECT_EQ(f.component<SkinnedMeshRenderer>("Arms").materialName(0), "Skin");
}

TEST(ArmsSelector, NeitherFlagLogsAndPicksTheCleanArms) {
    ActionFixture f;
    f.load(actionScene(json{{"name", "Arms"},
                            {"components",
                             {{{"type", "SkinnedMeshRenderer"}},
                              {{"type", "Grim_ArmsSelector"},
                               {"ArmsMesh", {"Arms"}},
                               {"normalMaterial", "Clean"},
                               {"bloodyMaterial", "Blood"}}}}}));
    EXPECT_EQ(f.logCount("You must select at least one of the bool! Normal or Bloody!"), 1);
    // The scene gives this renderer no materials, so the selector must fill slot 0 itself.
    EXPECT_EQ(f.component<SkinnedMeshRenderer>("Arms").materialName(0), "Clean");
}

TEST(BrokenCamera, TheZoneBreaksACameraHeldUp) {
    ActionFixture f;
    f.load(actionScene(json{{"name", "Sparks"},
                            {"position", v3({0, 1, 10})},
                            {"components",
                             {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", v3({3, 3, 3})}},
                              {{"type", "Grim_BrokeCamera"}}}}}));
    auto& cam = f.component<Grim_DigitalCamera>("Player");
    // The camera is granted by setting the field, then raised, both before the player enters the
    // zone; the test therefore covers a camera that is already up on entry.
    cam.HasCamera = true;
    cam.UseCamera();
    f.putPlayer({0, 1, 10});
    // A few frames give the trigger time to notice the player after the jump into it.
    f.frames(4);
    EXPECT_TRUE(cam.BrokeIt);
    EXPECT_TRUE(cam.broken);
}

}  // namespace
}  // namespace hp::test
