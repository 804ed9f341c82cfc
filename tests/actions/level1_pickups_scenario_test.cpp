// Level 1 played through the runner with the player's own controls: walk to the locker key, look at
// it and press the interact button; walk to the locker it opens, look at the notebook and press
// "Fire1" (the E key); wait in the east hiding locker while the teacher turns; then walk out through
// the exit. No scripted calls.
#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace hp::test {
namespace {

using nlohmann::json;

const char* kStartButton = "MyUI/IntroPanel/Window/StartButton";

json runLevel1(const json& script, double seconds) {
    return playScene("Level1", script, seconds,
                     {"GameManager", "PlayerStart/Player/CamHolder/Camera/Interact"});
}

const json& manager(const json& report) {
    return report["watch"]["GameManager"]["components"]["GameManager"];
}

int logCount(const json& report, const std::string& line) {
    int n = 0;
    for (const auto& l : report["log"])
        if (l == line) ++n;
    return n;
}

json pickups() {
    return json::array({
        {{"at", 6.0}, {"click", kStartButton}},
        {{"at", 6.2}, {"walkto", {-10, 0.92, 0.9}}},
        {{"at", 7.6}, {"lookat", "LockerKey"}},
        {{"at", 8.0}, {"click", "MyUI/InteractButton"}},
        {{"at", 8.3}, {"walkto", {-14.3, 0.92, -0.5}}},
        {{"at", 9.6}, {"lookat", "Notebook"}},
        {{"at", 10.0}, {"press", "Fire1"}},
    });
}

TEST(Level1Pickups, TheKeyAndTheNotebookAreRealPickups) {
    json report = runLevel1(pickups(), 11);
    EXPECT_EQ(manager(report)["noOfObjectivesDone"], 2);
    EXPECT_EQ(logCount(report, "Key picked up"), 1);
    EXPECT_EQ(logCount(report, "Other Interactable object"), 1);
    EXPECT_EQ(soundCount(report, "Audio/KeyPickup"), 1);
    EXPECT_EQ(soundCount(report, "Audio/Pickup"), 1);
    EXPECT_EQ(soundCount(report, "Audio/Equip"), 2);  // the level manager's, once per pickup
    EXPECT_FALSE(manager(report)["gameEnded"].get<bool>());
}

TEST(Level1Pickups, EachPickupIsToastedByNameAndTheObjectiveLineCounts) {
    // Just after the key (taken at 8 s), then just after the notebook (taken at 10 s), the key's
    // toast long gone by then.
    struct Moment {
        double seconds;
        const char* toast;
        const char* objectives;
    };
    for (const Moment& m :
         {Moment{8.6, "Locker key", "Objectives 1 / 3"}, Moment{10.6, "Notebook", "Objectives 2 / 3"}}) {
        SCOPED_TRACE(m.toast);
        json report = playScene("Level1", pickups(), m.seconds, {"MyUI/PickupToast", "MyUI/ObjectiveLine"});
        const json& toast = report["watch"]["MyUI/PickupToast"]["components"];
        EXPECT_EQ(toast["UiText"]["text"], m.toast);
        EXPECT_GT(toast["CanvasGroup"]["alpha"].get<double>(), 0.9);
        EXPECT_EQ(report["watch"]["MyUI/ObjectiveLine"]["components"]["UiText"]["text"], m.objectives);
        EXPECT_TRUE(textVisible(report, m.objectives)) << report["visibleTexts"].dump();
    }
    // Two seconds after the notebook the toast has faded out.
    json later = playScene("Level1", pickups(), 12.5, {"MyUI/PickupToast"});
    EXPECT_EQ(later["watch"]["MyUI/PickupToast"]["components"]["CanvasGroup"]["alpha"].get<double>(), 0.0);
}

TEST(Level1Pickups, FromInsideAHidingLockerTheCorridorShowsThroughTheSlats) {
    json script = pickups();
    script.push_back({{"at", 16.0}, {"walkto", "HidingLockerEast"}});
    auto viewAlpha = [](const json& report) {
        return report["watch"]["Canvas/HidingView"]["components"]["CanvasGroup"]["alpha"].get<double>();
    };
    json before = playScene("Level1", script, 15, {"Canvas/HidingView"});
    EXPECT_EQ(viewAlpha(before), 0.0);
    json inside = playScene("Level1", script, 22, {"Canvas/HidingView", "PlayerStart/Player"});
    EXPECT_TRUE(inside["watch"]["PlayerStart/Player"]["components"]["Grim_Hiding"]["Hiding"].get<bool>());
    EXPECT_GT(viewAlpha(inside), 0.9);
    EXPECT_TRUE(textVisible(inside, "HIDDEN"));
}

TEST(Level1Pickups, TheNotebookStaysBehindTheLockedDoorUntilTheKeyIsTaken) {
    json script = json::array({
        {{"at", 6.0}, {"click", kStartButton}},
        {{"at", 6.2}, {"walkto", {-14.3, 0.92, -0.5}}},
        {{"at", 7.6}, {"lookat", "Notebook"}},
        {{"at", 8.0}, {"press", "Fire1"}},
        {{"at", 8.3}, {"click", "MyUI/InteractButton"}},
    });
    json report = runLevel1(script, 9);
    EXPECT_EQ(manager(report)["noOfObjectivesDone"], 0);
    EXPECT_EQ(logCount(report, "Other Interactable object"), 0);
    const json& ray =
        report["watch"]["PlayerStart/Player/CamHolder/Camera/Interact"]["components"]["Grim_RaycastManager"];
    EXPECT_FALSE(ray["OnTagOtherInteractable"].get<bool>());  // the ray meets the locker door
}

TEST(Level1Pickups, WonByPickingUpBothAndSlippingPastTheTeacherToTheExit) {
    json script = pickups();
    // She walks east toward her turning point; the player follows behind her into the east locker,
    // waits while she turns and walks back west past it, then leaves behind her back.
    script.push_back({{"at", 16.0}, {"walkto", "HidingLockerEast"}});
    script.push_back({{"at", 26.0}, {"walkto", {18.8, 0.92, 0}}});
    json report = runLevel1(script, 36);
    EXPECT_EQ(manager(report)["noOfObjectivesDone"], 3);
    EXPECT_TRUE(textVisible(report, "LEVEL COMPLETE")) << report["visibleTexts"].dump();
    EXPECT_FALSE(textVisible(report, "You got caught."));
    EXPECT_EQ(soundCount(report, "Audio/Gong"), 0);
    EXPECT_EQ(soundCount(report, "Audio/success"), 3);
    EXPECT_EQ(report["prefs"]["LevelsUnlocked"], 2);
    EXPECT_EQ(report["timeScale"], 0);
}

}  // namespace
}  // namespace hp::test
