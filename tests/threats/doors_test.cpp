// Doors: opening and closing, refusals with their sound and message, the collider while the door
// swings, and the key an unlocked door takes on its first opening.
#include <gtest/gtest.h>

#include "platform/animation/animation.h"
#include "platform/physics/collider.h"
#include "platform/ui/ui_text.h"
#include "player/grim_dynamic_object.h"
#include "player/grim_key_manager.h"
#include "player/grim_ui_fade.h"
#include "threat_scene.h"

namespace hp::test {
namespace {

// A half-second clip with two rotation keys, taking the y value from `from` to `to`. The tests
// below wait a full second when they need a swing to be over, so a longer clip here would break
// them.
json swingClip(const std::string& name, float from, float to) {
    return {{"name", name},
            {"length", 0.5},
            {"tracks",
             {{{"path", ""},
               {"property", "rotation"},
               {"keys", {{0, vec({0, from, 0})}, {0.5, vec({0, to, 0})}}}}}}};
}

// Builds two root objects: the door with its animated hinge, and the HUD that holds the refusal
// text. The player is not among them; the tests reach it through the scene that threatScene wraps
// around these.
json doorScene(const json& flags) {
    json door = {{"type", "Grim_DynamicObject"},
                 {"isDoor", true},
                 {"animPrefab", "Door/Hinge"},
                 {"OpenAnimation", "Open"},
                 {"CloseAnimation", "Close"},
                 {"LockedAnimation", "Rattle"},
                 {"hasLockAnim", true},
                 {"audioSource", "Door"},
                 {"openSound", "Audio/DoorOpen"},
                 {"closeSound", "Audio/DoorClose"},
                 {"lockedSound", "Audio/DoorLocked"}};
    // Adds the test's flags, replacing any field of the same name. This must come before
    // doorObject is built, because that takes a copy of `door`.
    door.update(flags);
    // The collider sits on the hinge beside the Animation, while the sounds come from the door
    // object itself. The names must agree with "Door/Hinge" and "Door" in the fields above.
    json doorObject = {
        {"name", "Door"},
        {"position", vec({0, 0, 5})},
        {"components", {door, {{"type", "AudioSource"}, {"playOnAwake", false}}}},
        {"children",
         {{{"name", "Hinge"},
           {"components",
            {{{"type", "Animation"},
              {"playAutomatically", false},
              {"clips", {swingClip("Open", 0, 90), swingClip("Close", 90, 0), swingClip("Rattle", 0, 3)}}},
             {{"type", "BoxCollider"}, {"size", vec({1, 2, 0.1f})}}}}}}}};
    json message = {
        {"name", "DoorHud"},
        {"components", {{{"type", "Canvas"}}}},
        {"children",
         {{{"name", "t_door"},
           {"components",
            {{{"type", "UiText"}}, {{"type", "CanvasGroup"}, {"alpha", 0}}, {{"type", "Grim_UIFade"}}}}}}}};
    return json::array({doorObject, message});
}

struct Doors : ThreatFixture {
    explicit Doors(const json& flags) {
        load(threatScene(doorScene(flags)));
        frames(1);
    }
    Grim_DynamicObject& door() { return component<Grim_DynamicObject>("Door"); }
    // The hinge and the text are dereferenced unchecked, so these paths must match the names in
    // doorScene.
    Animation& hinge() { return *object("Door/Hinge").getComponent<Animation>(); }
    std::string message() { return object("DoorHud/t_door").getComponent<UiText>()->text; }
    Grim_UIFade& fader() { return *object("DoorHud/t_door").getComponent<Grim_UIFade>(); }
    Grim_KeyManager& keys() { return component<Grim_KeyManager>("Player"); }
    // One use by the player: the interaction raycast's message for each set flag, in its order.
    void use() {
        // Each flag is read just before its own message, so what one handler changes decides
        // whether the later messages are sent.
        GameObject& d = object("Door");
        if (door().Jammed) d.sendMessage("doorJammed");
        if (door().Free) d.sendMessage("doorOpenClose");
        if (door().Locked) d.sendMessage("doorLocked");
        if (door().wasLocked) d.sendMessage("removeWasLocked");
    }
};

TEST(Doors, AFreeDoorOpensAndClosesAndIgnoresUseWhileItSwings) {
    Doors f(json{{"Free", true}});
    f.use();
    EXPECT_TRUE(f.door().doorOpen);
    EXPECT_TRUE(f.hinge().isPlaying("Open"));
    f.frames(2);
    EXPECT_FALSE(f.object("Door/Hinge").getComponent<BoxCollider>()->enabled());  // no collider mid-swing
    // The door is still Free, so the message does reach it; the open sound's count staying at 1
    // shows that it did nothing.
    f.use();
    EXPECT_TRUE(f.door().doorOpen);  // still swinging: nothing happens
    EXPECT_EQ(f.soundCount("Audio/DoorOpen"), 1);
    f.seconds(1);
    EXPECT_TRUE(f.object("Door/Hinge").getComponent<BoxCollider>()->enabled());
    f.use();
    EXPECT_FALSE(f.door().doorOpen);
    EXPECT_TRUE(f.hinge().isPlaying("Close"));
    EXPECT_EQ(f.soundCount("Audio/DoorClose"), 1);
}

// `flag` is the door field set to true, `text` the exact message expected on the HUD.
struct Refusal {
    const char* flag;
    const char* text;
};

TEST(Doors, LockedAndJammedDoorsRefuseWithTheirMessagesForTwoSeconds) {
    for (Refusal r : {Refusal{"Locked", "It's locked."}, Refusal{"Jammed", "It's jammed."}}) {
        SCOPED_TRACE(r.flag);
        // A new scene for each case, so the sound counts start from zero.
        Doors f(json{{r.flag, true}});
        f.use();
        EXPECT_FALSE(f.door().doorOpen);
        EXPECT_TRUE(f.hinge().isPlaying("Rattle"));
        EXPECT_EQ(f.soundCount("Audio/DoorLocked"), 1);
        EXPECT_EQ(f.message(), r.text);
        EXPECT_TRUE(f.fader().TextIn);
        // The checks at 1.9 s and 2.1 s bracket the two seconds the message stays.
        f.seconds(1.9f);
        EXPECT_TRUE(f.fader().TextIn);
        f.seconds(0.2f);
        EXPECT_TRUE(f.fader().TextOut);
    }
}

TEST(Doors, ARefusalPlaysItsSoundEvenWhileAClipPlays) {
    Doors f(json{{"Locked", true}, {"Free", true}});
    f.use();  // opens and refuses on the same use, in that order
    EXPECT_TRUE(f.door().doorOpen);
    EXPECT_EQ(f.soundCount("Audio/DoorOpen"), 1);
    EXPECT_EQ(f.soundCount("Audio/DoorLocked"), 1);
    EXPECT_EQ(f.message(), "It's locked.");
    f.frames(3);
    // Called directly because use() would also send doorOpenClose, as the door is still Free.
    // Three frames in, the half-second opening clip is still running.
    f.door().doorLocked();
    EXPECT_EQ(f.soundCount("Audio/DoorLocked"), 2);
}

TEST(Doors, TwoRefusalsHalfASecondApartFadeOutTwoSecondsAfterTheFirst) {
    Doors f(json{{"Locked", true}});
    f.use();
    f.seconds(0.5f);
    f.use();
    // Now 2.05 s after the first refusal but only 1.55 s after the second, so this fade-out
    // belongs to the first.
    f.seconds(1.55f);
    EXPECT_TRUE(f.fader().TextOut);
    f.fader().FadeIn();  // the second sequence fades it out again at its own time
    // Now 2.05 s after the second refusal.
    f.seconds(0.5f);
    EXPECT_TRUE(f.fader().TextOut);
}

TEST(Doors, AnUnlockedDoorTakesOneKeyOnItsFirstOpeningOnly) {
    Doors f(json{{"Locked", true}});
    f.keys().AddKey();
    f.use();
    EXPECT_FALSE(f.door().doorOpen);
    EXPECT_EQ(f.keys().Keys, 1);
    f.seconds(1);
    // Unlocking leaves the key in place and sets wasLocked; the key goes during the next use,
    // which sends removeWasLocked after doorOpenClose.
    f.door().OpenDoor();
    EXPECT_FALSE(f.door().Locked);
    EXPECT_TRUE(f.door().Free);
    EXPECT_TRUE(f.door().wasLocked);
    f.use();
    EXPECT_TRUE(f.door().doorOpen);
    EXPECT_FALSE(f.door().wasLocked);
    EXPECT_EQ(f.keys().Keys, 0);
    // From open, three uses close, open and close the door, so it ends closed. The second before
    // each lets the last swing finish, or the use would be ignored.
    for (int i = 0; i < 3; ++i) {
        f.seconds(1);
        f.use();
    }
    EXPECT_EQ(f.keys().Keys, 0);
    EXPECT_FALSE(f.door().doorOpen);
}

// Neither unlocking nor opening depends on the key count, so it goes from 0 to -1.
TEST(Doors, WithNoKeysOpeningAnUnlockedDoorGoesBelowZero) {
    Doors f(json{{"Locked", true}});
    f.door().OpenDoor();
    f.use();
    EXPECT_EQ(f.keys().Keys, -1);
}

TEST(Keys, ThePickupTextShowsForTwoSecondsAfterTheFirstPickup) {
    ThreatFixture f;
    json hud = {
        {"name", "KeyHud"},
        {"components", {{{"type", "Canvas"}}}},
        {"children",
         {{{"name", "key_picked"},
           {"components",
            {{{"type", "UiText"}}, {{"type", "CanvasGroup"}, {"alpha", 0}}, {{"type", "Grim_UIFade"}}}}}}}};
    // threatScene returns text, so it is parsed, edited and dumped again before loading.
    json scene = json::parse(threatScene(json::array({hud})));
    // The pickup text is set on the Player's component at index 3, so this relies on the order in
    // which threatScene lists them.
    for (auto& o : scene["objects"])
        if (o["name"] == "Player") o["components"][3]["k_Pickup"] = "Key picked up";
    f.load(scene.dump());
    f.frames(1);
    auto& keys = f.component<Grim_KeyManager>("Player");
    auto& fader = *f.object("KeyHud/key_picked").getComponent<Grim_UIFade>();
    keys.AddKey();
    f.frames(1);
    EXPECT_TRUE(keys.HasKey);
    EXPECT_TRUE(fader.TextIn);
    EXPECT_EQ(f.object("KeyHud/key_picked").getComponent<UiText>()->text, "Key picked up");
    f.seconds(1.5f);
    keys.AddKey();  // a second key within the display: shown only about half a second more
    // About 1.97 s after the first pickup; the next 0.1 s passes the two-second mark, though the
    // second key is then only 0.55 s old.
    f.seconds(0.45f);
    EXPECT_TRUE(keys.HasKeyText);
    f.seconds(0.1f);
    EXPECT_FALSE(keys.HasKeyText);
    f.frames(1);
    EXPECT_TRUE(fader.TextOut);
    EXPECT_EQ(keys.Keys, 2);
    // Two removals take the count from 2 to 0; HasKey is read after a further frame.
    keys.RemoveKey();
    keys.RemoveKey();
    f.frames(1);
    EXPECT_FALSE(keys.HasKey);
}

}  // namespace
}  // namespace hp::test
