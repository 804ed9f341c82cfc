// The player-action prefabs load into a level and hold what the interaction raycast, the throw and the
// radar need of them.
#include <gtest/gtest.h>

#include "action_scene.h"
#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/physics/collider.h"
#include "player/grim_interact_object.h"
#include "player/throwable_object_script.h"

namespace hp::test {
namespace {

// Builds a scene entry that names a prefab instead of listing components. The name given here is
// the one the tests pass to f.object, so it has to be distinct within a scene; children keep the
// names the prefab gives them, as in "AThing/CloseUp".
json instance(const std::string& prefab, const std::string& name, Vec3 at) {
    return {{"prefab", prefab}, {"name", name}, {"position", v3(at)}};
}

// Loads the whole set in the constructor, so a test that declares a Prefabs starts with the level
// in place and no frame run by this code. The pickups stand one unit apart along x; the others
// need no such spacing, since the tests read their state and never aim at them. A renamed instance
// must be renamed in the tests' lists too.
struct Prefabs : ActionFixture {
    Prefabs() {
        load(actionScene(json::array(
            {instance("Key", "AKey", {3, 1, 3}), instance("LockPick", "APick", {4, 1, 3}),
             instance("CubeItem", "ACube", {5, 1, 3}), instance("OtherItem", "AnItem", {6, 1, 3}),
             instance("Note", "ANote", {7, 1, 3}), instance("ExaminableItem", "AThing", {8, 1, 3}),
             instance("Food", "AnApple", {9, 1, 3}), instance("PlayableSound", "ARadio", {10, 1, 3}),
             instance("ThrowArea", "AnArea", {0, 0, 12}), instance("ThrowButton", "AButton", {0, 0, 0}),
             instance("Stone", "AStone", {0, 0, 0}), instance("Egg", "AnEgg", {0, 0, 0}),
             instance("Minimap", "AMinimap", {0, 0, 0}), instance("Diploma", "ADiploma", {11, 1, 3}),
             instance("Notebook", "ANotebook", {12, 1, 3})})));
    }
};

TEST(Prefabs, PickupsCarryTheirTagsAndInteractionData) {
    Prefabs f;
    // A failed EXPECT does not stop the loop, so each one prints the name to tell which row
    // failed.
    for (auto [name, tag] :
         std::vector<std::pair<std::string, std::string>>{{"AKey", "Key"},
                                                          {"APick", "LockPick"},
                                                          {"ACube", "Cube"},
                                                          {"AnItem", "OtherInteractable"},
                                                          {"ANote", "Paper"},
                                                          {"AThing", "Examine"},
                                                          {"AnApple", "Food"},
                                                          {"ARadio", "PlayAudio"},
                                                          {"ADiploma", "OtherInteractable"},
                                                          {"ANotebook", "OtherInteractable"}}) {
        GameObject& o = f.object(name);
        EXPECT_EQ(o.tag(), tag) << name;
        EXPECT_NE(o.getComponent<Grim_InteractObject>(), nullptr) << name;
        EXPECT_NE(o.getComponent<Collider>(), nullptr) << name;
    }
    // Compares addresses, not names: the reference stored in the prefab must resolve to this
    // instance's own child.
    EXPECT_EQ(f.component<Grim_InteractObject>("AThing").ExaminableObject.get(), &f.object("AThing/CloseUp"));
    EXPECT_EQ(f.component<Grim_Note>("ANote").UI_Note.get(), &f.object("ANote/NoteCanvas/Panel"));
}

// The story's items (diploma, notebook, bag, phone, test answers, wallet) are drawn by their children; the
// root's box is what the raycast meets.
TEST(Prefabs, TheStoryItemsArePickedUpAndCountedAsOtherItems) {
    // Each row gets its own fixture. With a shared one the tally would grow from row to row and
    // the check for exactly 1 would fail on the second item.
    for (auto [prefab, itemName] :
         std::vector<std::pair<std::string, std::string>>{{"Diploma", "Diploma"},
                                                          {"Notebook", "Notebook"},
                                                          {"Backpack", "Backpack"},
                                                          {"Phone", "Phone"},
                                                          {"TestAnswers", "Test answers"},
                                                          {"Wallet", "Wallet"}}) {
        SCOPED_TRACE(prefab);
        ActionFixture f;
        f.load(actionScene(instance(prefab, "Item", kInView)));
        // The button is expected after a single frame with the item at kInView, before anything is
        // pressed.
        f.frames(1);
        EXPECT_TRUE(f.object("Canvas/InteractButton").activeSelf());
        EXPECT_EQ(f.component<Grim_InteractObject>("Item").ItemName, itemName);
        f.press("Fire1");
        // The count is read straight after the press, but the item's removal only after one more
        // frame, so the test does not demand that both happen at once.
        EXPECT_EQ(f.tally().others, 1);
        f.frames(1);
        EXPECT_FALSE(f.exists("Item"));
    }
}

TEST(Prefabs, ThrowablesWaitInactiveWithTheirCollidersOff) {
    Prefabs f;
    for (const char* name : {"AStone", "AnEgg"}) {
        // The lookup has to find inactive objects as well, because both throwables are expected to
        // be inactive here.
        GameObject& o = f.object(name);
        EXPECT_FALSE(o.activeSelf()) << name;
        EXPECT_FALSE(o.getComponent<Collider>()->enabled()) << name;
    }
    EXPECT_TRUE(f.component<ThrowableObjectScript>("AStone").isStone);
    EXPECT_FALSE(f.component<ThrowableObjectScript>("AnEgg").isStone);
}

TEST(Prefabs, TheMinimapDrawsTheRadarLayerOnly) {
    Prefabs f;
    GameObject& blip = f.object("AMinimap/Blip");
    // The layer lookup is dereferenced without a check, so "Radar" must be a known layer name.
    EXPECT_EQ(blip.layer(), *layers::byName("Radar"));
    // The radar tests look up a child of this same name on each blip they check in full, so
    // renaming it in the prefab means changing them too.
    EXPECT_NE(blip.findChild("radarSprite"), nullptr);
}

}  // namespace
}  // namespace hp::test
