// Small scenes for the player-action tests: a floor, the level manager with its objective hub, a HUD
// with the crosshairs, the item name, the examine icon, the inventory icons and a note panel, and a
// player whose camera carries the interaction raycast. The player stands at the origin looking along
// +z with the camera 1.7 units up, so an item at (0, 1.7, 1.2) is right in front of the view.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"
#include "support/game_fixture.h"

namespace hp {
class Grim_RaycastManager;
class GameManager;
}  // namespace hp

namespace hp::test {

using nlohmann::json;

inline constexpr Vec3 kInView{0, 1.7f, 1.2f};

json v3(Vec3 v);
// An item with a box collider and interaction data; `extra` components are appended.
json itemObject(const std::string& name, const std::string& tag, Vec3 position,
                const json& interact = json::object(), const json& extra = json::array());
// The usual objects plus `extra` (an object or a list); `rayFields` go onto the raycast manager and
// `playerComponents` onto the player.
// `arm` (components and children of "ThrowAnimation", as {"components": [...], "children": [...]}) makes
// the throwing arm.
std::string actionScene(const json& extra, const json& rayFields = json::object(),
                        const json& playerComponents = json::array(), const json& arm = json::object());

// Counts the hub's pickup reports and records the messages it is sent, in order.
class Tally : public Script {
  public:
    int keys = 0, lockPicks = 0, others = 0, cameras = 0, otherEvents = 0;
    std::vector<std::string> messages;
    void Key() { ++keys; }
    void LockPick() { ++lockPicks; }
    void Other() { ++others; }
    void Camera() {
        ++cameras;
        messages.push_back("camera destroyed");
    }
    void OtherEvent() { ++otherEvents; }
    void Objective() { messages.push_back("objective"); }
    void doorJammed() { messages.push_back("doorJammed"); }
    void doorOpenClose() { messages.push_back("doorOpenClose"); }
    void doorLocked() { messages.push_back("doorLocked"); }
    void removeWasLocked() { messages.push_back("removeWasLocked"); }
    static void reflect(ClassBuilder<Tally>& c) {
        c.op("Key", &Tally::Key)
            .op("LockPick", &Tally::LockPick)
            .op("Other", &Tally::Other)
            .op("Camera", &Tally::Camera)
            .op("OtherEvent", &Tally::OtherEvent)
            .op("Objective", &Tally::Objective)
            .op("doorJammed", &Tally::doorJammed)
            .op("doorOpenClose", &Tally::doorOpenClose)
            .op("doorLocked", &Tally::doorLocked)
            .op("removeWasLocked", &Tally::removeWasLocked);
    }
};

class ActionFixture : public GameFixture {
  public:
    ActionFixture();
    ~ActionFixture();
    void load(const std::string& text) {
        loadSceneText(text, "Fixture");
        frames(1);
    }
    Grim_RaycastManager& ray();
    GameManager& gm();
    Tally& tally() { return component<Tally>("GameManager"); }
    // A press of a virtual button or key, then one frame.
    void press(const std::string& button);
    // The button goes down one frame and comes up the next (for what reacts to the release: the
    // inventory's I).
    void pressThenRelease(const std::string& button);
    int soundCount(const std::string& clip);
    int logCount(const std::string& line);
    bool exists(const std::string& name);
    float alpha(const std::string& path);
    // Moves the player (its mover follows at the next physics step).
    void putPlayer(Vec3 p);
};

}  // namespace hp::test
