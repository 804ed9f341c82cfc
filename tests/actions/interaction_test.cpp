// The interaction raycast: crosshairs and the interact prompt, pickups and their reports, the examine
// view with its delayed name reveal, notes, doors, food and batteries.
#include <gtest/gtest.h>

#include <cmath>

#include "action_scene.h"
#include "level/game_manager.h"
#include "platform/core/engine.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_text.h"
#include "player/grim_examine_rotation.h"
#include "player/grim_interact_object.h"
#include "player/grim_raycast_manager.h"
#include "player/grim_ui_fade.h"
#include "props/grim_flashlight.h"
#include "props/grim_player_health.h"
#include "props/screen_effects.h"

namespace hp::test {
namespace {

bool active(ActionFixture& f, const std::string& path) {
    return f.object(path).activeSelf();
}

TEST(Interaction, LookingAtNothingShowsTheNormalCrosshairAndNoPrompt) {
    ActionFixture f;
    f.load(actionScene(json::array()));
    f.frames(2);
    EXPECT_TRUE(active(f, "Canvas/NormalCrosshair"));
    EXPECT_FALSE(active(f, "Canvas/InteractCrosshair"));
    EXPECT_FALSE(active(f, "Canvas/InteractButton"));
    EXPECT_FALSE(f.ray().FadeInteractInfoGUI);
    EXPECT_TRUE(f.object("Canvas/ItemName").getComponent<Grim_UIFade>()->TextOut);
}

struct PromptCase {
    std::string tag;
    bool prompt;
};

class PromptByTag : public ::testing::TestWithParam<PromptCase> {};

TEST_P(PromptByTag, ObjectivePickupsRaiseThePromptExceptCubes) {
    ActionFixture f;
    f.load(actionScene(itemObject("Thing", GetParam().tag, kInView)));
    f.frames(1);
    EXPECT_TRUE(active(f, "Canvas/InteractCrosshair"));
    EXPECT_FALSE(active(f, "Canvas/NormalCrosshair"));
    EXPECT_EQ(active(f, "Canvas/InteractButton"), GetParam().prompt);
    EXPECT_EQ(f.gm().checkOnInteract, GetParam().prompt);  // the prompt's tap sound is due
}

INSTANTIATE_TEST_SUITE_P(Tags, PromptByTag,
                         ::testing::Values(PromptCase{"Key", true}, PromptCase{"LockPick", true},
                                           PromptCase{"OtherInteractable", true}, PromptCase{"Cube", false},
                                           PromptCase{"Examine", false}, PromptCase{"Untagged", false}));

TEST(Interaction, ACubePicksUpWithoutAPromptAndReportsCube) {
    ActionFixture f;
    f.load(actionScene(itemObject("Box", "Cube", kInView)));
    f.frames(1);
    ASSERT_FALSE(active(f, "Canvas/InteractButton"));
    f.press("Fire1");
    EXPECT_EQ(f.tally().others, 1);
    EXPECT_EQ(f.logCount("Cube"), 1);
    f.frames(1);
    EXPECT_FALSE(f.exists("Box"));
    EXPECT_EQ(f.soundCount("Audio/Pickup"), 1);
    EXPECT_EQ(f.soundCount("Audio/Equip"), 1);  // the level manager's equip sound
}

TEST(Interaction, AKeyIsReportedOnceWithItsTagAndRemoved) {
    ActionFixture f;
    f.load(actionScene(itemObject("LockerKey", "Key", kInView)));
    f.frames(1);
    f.press("Fire1");
    f.press("Fire1");
    f.press("Fire1");
    EXPECT_EQ(f.tally().keys, 1);
    EXPECT_EQ(f.tally().others + f.tally().lockPicks, 0);
    EXPECT_FALSE(f.exists("LockerKey"));
    EXPECT_EQ(f.soundCount("Audio/KeyPickup"), 1);
    EXPECT_FALSE(active(f, "Canvas/InteractButton"));  // nothing left to pick up
}

TEST(Interaction, ACustomKeyTagIsTheValueReported) {
    ActionFixture f;
    f.load(actionScene(itemObject("Card", "AccessCard", kInView), {{"KeyTag", "AccessCard"}}));
    f.frames(1);
    f.press("Fire1");
    // The level manager's hub knows only "Key": a renamed tag reaches it but fires no key list.
    EXPECT_EQ(f.tally().keys, 0);
    EXPECT_EQ(f.soundCount("Audio/Equip"), 1);
    f.frames(1);
    EXPECT_FALSE(f.exists("Card"));
}

TEST(Interaction, LockPicksAndOtherInteractablesReportTheirOwnTags) {
    ActionFixture f;
    f.load(actionScene(json::array({itemObject("Pick", "LockPick", kInView),
                                    itemObject("Notebook", "OtherInteractable", {0, 1.7f, 1.8f})})));
    f.frames(1);
    f.press("Fire1");
    EXPECT_EQ(f.tally().lockPicks, 1);
    EXPECT_EQ(f.logCount("LockPick"), 1);
    f.frames(1);  // the pick is gone; the notebook behind it is in view
    f.press("Fire1");
    EXPECT_EQ(f.tally().others, 1);
    EXPECT_EQ(f.logCount("Other Interactable object"), 1);
}

// ---- the examine view ------------------------------------------------------------------------------

json examinable(bool withCloseUp) {
    json interact = {{"ItemName", "Old Photo"}, {"Examined", false}};
    if (withCloseUp) interact["ExaminableObject"] = "PhotoCloseUp";
    return json::array({itemObject("Photo", "Examine", kInView, interact),
                        {{"name", "PhotoCloseUp"}, {"active", false}, {"position", v3({0, 1.7f, 0.6f})}}});
}

TEST(Examine, FireTwoOpensTheCloseUpAndTheNameAppearsAfterRevealWait) {
    ActionFixture f;
    f.load(actionScene(examinable(true)));
    f.frames(1);
    f.press("Fire2");
    EXPECT_TRUE(Grim_RaycastManager::ExaminingObject);
    EXPECT_TRUE(f.ray().ShowExaminingInfoGui);
    EXPECT_TRUE(f.object("PhotoCloseUp").activeSelf());
    EXPECT_FALSE(f.object("Photo").activeSelf());
    EXPECT_TRUE(f.object("Player/CamHolder/Camera").getComponent<Grim_BlurEffect>()->enabled());
    auto* turn = f.object("Player/CamHolder/Camera").getComponent<Grim_ExamineRotation>();
    EXPECT_TRUE(turn->enabled());
    EXPECT_EQ(turn->target.get(), &f.object("PhotoCloseUp"));
    EXPECT_TRUE(f.object("Canvas/icon_examining").getComponent<Grim_UIFade>()->TextIn);
    EXPECT_TRUE(f.engine().input().pointerVisible());

    f.seconds(0.9f);
    auto& data = f.component<Grim_InteractObject>("Photo");
    EXPECT_FALSE(data.Examined);
    EXPECT_EQ(f.object("Canvas/ItemName").getComponent<UiText>()->text, "");
    f.seconds(0.2f);
    EXPECT_TRUE(data.Examined);
    EXPECT_EQ(f.object("Canvas/ItemName").getComponent<UiText>()->text, "Old Photo");
    EXPECT_EQ(f.soundCount("Audio/Reveal"), 1);

    f.press("Fire2");
    EXPECT_FALSE(Grim_RaycastManager::ExaminingObject);
    EXPECT_FALSE(f.object("PhotoCloseUp").activeSelf());
    EXPECT_TRUE(f.object("Photo").activeSelf());
    EXPECT_FALSE(f.object("Player/CamHolder/Camera").getComponent<Grim_BlurEffect>()->enabled());
    EXPECT_FALSE(turn->enabled());
}

TEST(Examine, LeavingBeforeRevealWaitKeepsTheNameHiddenAndAgainStartsANewWait) {
    ActionFixture f;
    f.load(actionScene(examinable(true)));
    f.frames(1);
    f.press("Fire2");
    f.seconds(0.5f);
    f.press("Fire2");  // out early
    f.seconds(1.0f);
    auto& data = f.component<Grim_InteractObject>("Photo");
    EXPECT_FALSE(data.Examined);
    EXPECT_EQ(f.soundCount("Audio/Reveal"), 0);
    f.press("Fire2");  // in again: a new full wait
    f.seconds(0.8f);
    EXPECT_FALSE(data.Examined);
    f.seconds(0.3f);
    EXPECT_TRUE(data.Examined);
}

TEST(Examine, AnOlderWaitStillRevealsWhenTheViewIsOpenAtItsEnd) {
    ActionFixture f;
    f.load(actionScene(examinable(true)));
    f.frames(1);
    f.press("Fire2");
    f.seconds(0.3f);
    f.press("Fire2");
    f.press("Fire2");  // back in at about 0.33 s: the first wait ends at 1 s with the view open
    f.seconds(0.7f);
    EXPECT_TRUE(f.component<Grim_InteractObject>("Photo").Examined);
}

// An examinable that carries its close-up model inside itself (as the shipped examinable prefabs do,
// scaled with the item): the view hides the item, yet the model shows, half a metre in front of the eye
// wherever the player stands, at its own size in metres; leaving puts the item back and hides the model.
TEST(Examine, ACloseUpKeptInsideTheItemShowsInFrontOfTheEye) {
    json item = itemObject("Trophy", "Examine", kInView, {{"ExaminableObject", "Trophy/CloseUp"}});
    item["scale"] = v3({0.2f, 0.3f, 0.2f});
    item["children"] =
        json::array({{{"name", "CloseUp"}, {"active", false}, {"scale", v3({0.2f, 0.3f, 0.2f})}}});
    ActionFixture f;
    f.load(actionScene(item));
    f.frames(1);
    GameObject& closeUp = f.object("Trophy/CloseUp");
    GameObject& eye = f.object("Player/CamHolder/Camera");
    for (int look = 0; look < 2; ++look) {
        f.press("Fire2");
        ASSERT_TRUE(Grim_RaycastManager::ExaminingObject) << look;
        EXPECT_FALSE(f.object("Trophy").activeSelf()) << look;
        EXPECT_TRUE(closeUp.activeInHierarchy()) << look;
        const Vec3 ahead = eye.transform().position() + eye.transform().forward() * 0.5f;
        EXPECT_LT((closeUp.transform().position() - ahead).length(), 1e-3f) << look;
        EXPECT_NEAR(closeUp.transform().lossyScale().y, 0.3f, 1e-4f) << look;
        f.press("Fire2");
        EXPECT_TRUE(f.object("Trophy").activeSelf()) << look;
        EXPECT_FALSE(closeUp.activeInHierarchy()) << look;
    }
}

// The close-up turns with the view, not with the world: opened facing north, east, south or west (and
// looking down at a desk), it shows the eye the same side, and the look axes turn it from there.
TEST(Examine, ACloseUpFacesTheEyeTheSameWayWhicheverWayThePlayerFaces) {
    json item = itemObject("Trophy", "Examine", kInView, {{"ExaminableObject", "Trophy/CloseUp"}});
    item["children"] = json::array({{{"name", "CloseUp"}, {"active", false}}});
    ActionFixture f;
    f.load(actionScene(item));
    GameObject& player = f.object("Player");
    GameObject& eye = f.object("Player/CamHolder/Camera");
    GameObject& trophy = f.object("Trophy");
    GameObject& closeUp = f.object("Trophy/CloseUp");
    auto* turn = eye.getComponent<Grim_ExamineRotation>();
    // The close-up's rotation as the eye sees it.
    auto seen = [&] { return eye.transform().rotation().conjugate() * closeUp.transform().rotation(); };
    struct Facing {
        float yaw, pitch;
    };
    for (const Facing facing :
         {Facing{0, 0}, Facing{90, 0}, Facing{180, 0}, Facing{270, 0}, Facing{45, 30}}) {
        const std::string at = "yaw " + std::to_string(facing.yaw) + " pitch " + std::to_string(facing.pitch);
        player.transform().setRotation(Quat::euler(0, facing.yaw, 0));
        eye.transform().setLocalRotation(Quat::euler(facing.pitch, 0, 0));
        trophy.transform().setPosition(eye.transform().position() + eye.transform().forward() * 1.2f);
        f.frames(1);
        f.press("Fire2");
        ASSERT_TRUE(Grim_RaycastManager::ExaminingObject) << at;
        f.frames(1);
        EXPECT_LT(angleBetween(seen(), Quat::euler(turn->rooty, -turn->rootx, 0)), 0.01f) << at;
        // Mouse Y tips it about the view's horizontal axis, Mouse X spins it about the view's vertical.
        f.engine().input().addAxisDelta("Mouse X", 30);
        f.engine().input().addAxisDelta("Mouse Y", 20);
        f.frames(1);
        EXPECT_LT(angleBetween(seen(), Quat::euler(turn->rooty, -turn->rootx, 0)), 0.01f) << at;
        f.press("Fire2");
        ASSERT_FALSE(Grim_RaycastManager::ExaminingObject) << at;
    }
    EXPECT_FLOAT_EQ(turn->rootx, 150);  // the turns carry over from one look to the next
    EXPECT_FLOAT_EQ(turn->rooty, 100);
}

// The view's veil hangs between the close-up and the rest of the world: the model in front of it keeps
// its own light, the scene behind it dims, and nothing is laid over the whole screen (the HUD, the item's
// name among it, keeps its light too). It goes when the view closes.
TEST(Examine, TheVeilHangsBehindTheCloseUpAndInFrontOfTheWorld) {
    json item = itemObject("Trophy", "Examine", kInView, {{"ExaminableObject", "Trophy/CloseUp"}});
    item["children"] =
        json::array({{{"name", "CloseUp"}, {"active", false}, {"scale", v3({0.2f, 0.3f, 0.2f})}}});
    ActionFixture f;
    f.load(actionScene(item));
    f.frames(1);
    GameObject& eye = f.object("Player/CamHolder/Camera");
    GameObject& closeUp = f.object("Trophy/CloseUp");
    f.press("Fire2");
    f.frames(1);
    EXPECT_TRUE(f.game().render().immediate().empty()) << "something is drawn over the whole screen";
    GameObject* veil = eye.getComponent<Grim_BlurEffect>()->veil();
    ASSERT_NE(veil, nullptr);
    ASSERT_TRUE(veil->activeInHierarchy());
    const auto* sheet = veil->getComponent<MeshRenderer>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->unlit);
    EXPECT_GT(sheet->color.a, 0.3f);
    EXPECT_LT(sheet->color.a, 1.0f);  // see-through: the scene shows dimmed behind it
    const Vec3 ahead = eye.transform().forward();
    auto depth = [&](const GameObject& o) {
        return dot(o.transform().position() - eye.transform().position(), ahead);
    };
    // The close-up's far side, however it is turned, is nearer than the veil; the item's own place (where
    // the world is) is beyond it.
    const float closeUpFar = depth(closeUp) + 0.5f * closeUp.transform().lossyScale().length();
    EXPECT_LT(closeUpFar, depth(*veil));
    EXPECT_LT(depth(*veil), 1.2f);
    // It faces the eye and covers a wide screen at its distance (65 degrees high, 21:9).
    // The quad shows its face along its -z.
    EXPECT_LT(dot(veil->transform().rotation() * Vec3{0, 0, -1}, ahead), -0.99f)
        << "the sheet is turned away";
    const float halfHeight = depth(*veil) * std::tan(32.5f * kDegToRad);
    EXPECT_GT(veil->transform().lossyScale().y / 2, halfHeight);
    EXPECT_GT(veil->transform().lossyScale().x / 2, halfHeight * 21 / 9);
    f.press("Fire2");
    EXPECT_FALSE(veil->activeInHierarchy());
}

TEST(Examine, WithoutACloseUpModelTheViewIsRefused) {
    ActionFixture f;
    f.load(actionScene(examinable(false)));
    f.frames(1);
    f.press("Fire2");
    EXPECT_FALSE(Grim_RaycastManager::ExaminingObject);
    EXPECT_TRUE(f.object("Photo").activeSelf());
    EXPECT_EQ(f.soundCount("Audio/CantPickup"), 1);
}

TEST(Examine, FireOneOnANonInteractableExaminablePlaysTheRefusal) {
    ActionFixture f;
    f.load(actionScene(itemObject("Vase", "Examine", kInView, {{"Interactable", false}})));
    f.frames(1);
    f.press("Fire1");
    EXPECT_EQ(f.soundCount("Audio/CantPickup"), 1);
}

// ---- notes -----------------------------------------------------------------------------------------

TEST(Notes, ANoteOpensWhenItsPanelIsClearAndClosesOtherwise) {
    ActionFixture f;
    f.load(actionScene(itemObject("Letter", "Paper", kInView, json::object(),
                                  {{{"type", "Grim_Note"}, {"UI_Note", "Canvas/NotePanel"}}})));
    f.frames(1);
    ASSERT_TRUE(f.ray().OnTagPaper);
    f.press("Fire1");
    EXPECT_TRUE(Grim_RaycastManager::ReadingPaper);
    EXPECT_TRUE(f.object("Canvas/NotePanel").getComponent<Grim_UIFade>()->TextIn);
    f.seconds(1.2f);
    EXPECT_FLOAT_EQ(f.alpha("Canvas/NotePanel"), 1.0f);
    f.press("Fire1");
    EXPECT_FALSE(Grim_RaycastManager::ReadingPaper);
    EXPECT_TRUE(f.object("Canvas/NotePanel").getComponent<Grim_UIFade>()->TextOut);
    EXPECT_EQ(f.soundCount("Audio/Paper"), 2);
    f.seconds(0.3f);
    // Still partly visible: a press now closes it again instead of opening it.
    ASSERT_GT(f.alpha("Canvas/NotePanel"), 0.0f);
    f.press("Fire1");
    EXPECT_FALSE(Grim_RaycastManager::ReadingPaper);
    f.seconds(1.2f);
    EXPECT_FLOAT_EQ(f.alpha("Canvas/NotePanel"), 0.0f);
    f.press("Fire1");
    EXPECT_TRUE(Grim_RaycastManager::ReadingPaper);
}

// ---- doors -----------------------------------------------------------------------------------------

json door(const json& flags) {
    json dyn = {{"type", "Grim_DynamicObject"}, {"isDoor", true}};
    dyn.update(flags);
    return {{"name", "DoorRoot"},
            {"components", {dyn, {{"type", "Tally"}}}},
            {"children",
             {{{"name", "Panel"},
               {"tag", "Door"},
               {"layer", "Interactable"},
               {"position", v3(kInView)},
               {"components", {{{"type", "BoxCollider"}, {"size", v3({1, 2, 0.1f})}}}}}}}};
}

struct DoorCase {
    json flags;
    std::vector<std::string> messages;
};

class DoorMessages : public ::testing::TestWithParam<DoorCase> {};

TEST_P(DoorMessages, EachSetFlagSendsItsMessageInOrder) {
    ActionFixture f;
    f.load(actionScene(door(GetParam().flags)));
    f.frames(1);
    ASSERT_TRUE(f.ray().OnTagDoor);
    f.press("Fire1");
    EXPECT_EQ(f.component<Tally>("DoorRoot").messages, GetParam().messages);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, DoorMessages,
    ::testing::Values(DoorCase{{{"Free", true}}, {"doorOpenClose"}},
                      DoorCase{{{"Jammed", true}}, {"doorJammed"}},
                      DoorCase{{{"Locked", true}, {"wasLocked", true}}, {"doorLocked", "removeWasLocked"}},
                      DoorCase{{{"Jammed", true}, {"Locked", true}}, {"doorJammed", "doorLocked"}},
                      DoorCase{json::object(), {}}));

TEST(Doors, NoMessagesWhileExamining) {
    ActionFixture f;
    f.load(actionScene(door({{"Free", true}})));
    f.frames(1);
    Grim_RaycastManager::ExaminingObject = true;
    f.press("Fire1");
    EXPECT_TRUE(f.component<Tally>("DoorRoot").messages.empty());
}

// ---- food and batteries ------------------------------------------------------------------------

json food(bool harmful, float value) {
    return itemObject(
        "Apple", "Food", kInView, json::object(),
        {{{"type", "Grim_Food"}, {"Harmful", harmful}, {"value", value}, {"Sounds", {"Audio/Eat"}}}});
}

TEST(Food, HarmlessFoodAtFullHealthStaysAndIsRefused) {
    ActionFixture f;
    f.load(actionScene(food(false, 20)));
    f.frames(1);
    EXPECT_FALSE(f.component<Grim_InteractObject>("Apple").Interactable);
    f.press("Fire1");
    f.frames(1);
    EXPECT_TRUE(f.exists("Apple"));
    EXPECT_FLOAT_EQ(f.component<Grim_PlayerHealth>("Player").Health, 100);
    EXPECT_EQ(f.soundCount("Audio/CantPickup"), 1);
    EXPECT_EQ(f.soundCount("Audio/Eat"), 0);
}

TEST(Food, HarmlessFoodHealsAHurtPlayer) {
    ActionFixture f;
    f.load(actionScene(food(false, 20)));
    f.component<Grim_PlayerHealth>("Player").Health = 50;
    f.frames(1);
    EXPECT_TRUE(f.component<Grim_InteractObject>("Apple").Interactable);
    f.press("Fire1");
    f.frames(1);
    EXPECT_FALSE(f.exists("Apple"));
    EXPECT_FLOAT_EQ(f.component<Grim_PlayerHealth>("Player").Health, 70);
    EXPECT_EQ(f.soundCount("Audio/Eat"), 1);
}

TEST(Food, HarmfulFoodHurtsEvenAtFullHealth) {
    ActionFixture f;
    f.load(actionScene(food(true, 30)));
    f.frames(1);
    f.press("Fire1");
    f.frames(1);
    EXPECT_FALSE(f.exists("Apple"));
    EXPECT_FLOAT_EQ(f.component<Grim_PlayerHealth>("Player").Health, 70);
}

TEST(Batteries, ABatteryStaysWhenTheFlashlightIsFull) {
    ActionFixture f;
    f.load(actionScene(itemObject("Battery", "FlashlightBattery", kInView)));
    auto& light = f.component<Grim_Flashlight>("Player");
    light.battery_quantity = 5;
    f.frames(1);
    ASSERT_TRUE(Grim_Flashlight::five_battery);
    f.press("Fire1");
    f.frames(1);
    EXPECT_TRUE(f.exists("Battery"));
    EXPECT_FLOAT_EQ(light.battery_quantity, 5);
    EXPECT_EQ(f.soundCount("Audio/Pickup"), 0);
}

TEST(Batteries, TheFifthBatteryIsTakenAndTheSixthStays) {
    ActionFixture f;
    f.load(actionScene(json::array({itemObject("Battery1", "FlashlightBattery", kInView),
                                    itemObject("Battery2", "FlashlightBattery", {0, 1.7f, 1.8f})})));
    auto& light = f.component<Grim_Flashlight>("Player");
    light.battery_quantity = 4;
    f.frames(1);
    f.press("Fire1");
    f.frames(1);
    EXPECT_FALSE(f.exists("Battery1"));
    EXPECT_FLOAT_EQ(light.battery_quantity, 5);
    f.press("Fire1");
    f.frames(1);
    EXPECT_TRUE(f.exists("Battery2"));
    EXPECT_FLOAT_EQ(light.battery_quantity, 5);
}

TEST(Flashlight, ThePickupGivesTheFlashlightAndItLightsOnlyWithBatteries) {
    ActionFixture f;
    f.load(actionScene(itemObject("Torch", "Flashlight", kInView)));
    f.frames(1);
    f.press("Fire1");
    auto& light = f.component<Grim_Flashlight>("Player");
    EXPECT_TRUE(light.hasFlashlight);
    light.Switch();
    EXPECT_FALSE(light.isOn);  // no batteries yet
    light.battery_quantity = 1;
    light.Switch();
    EXPECT_TRUE(light.isOn);
}

}  // namespace
}  // namespace hp::test
