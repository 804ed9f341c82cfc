// A small HUD written as a scene file: every UI field is settable by name, and the built HUD answers
// clicks, toggles and pads as the game expects.
#include <gtest/gtest.h>

#include "platform/scene/scene_loader.h"
#include "ui_test_world.h"

namespace hp::uitest {
namespace {

// Builds a HUD from JSON text through the scene loader, then drives it with clicks, frames and
// axis values. The text below is the working scene, and the fixture keeps a copy that its scene
// source reads when a load runs, so a test can swap in other text before calling load(). The first
// test walks through one loaded world, where later steps depend on the time scale and panel state
// left by earlier ones. The second loads a scene with three bad fields and checks that all three
// are reported and that the canvas object is absent afterwards.
constexpr const char* kHud = R"({
  "objects": [
    {"name": "Manager", "components": [{"type": "CallRecorder"}]},
    {"name": "MyUI", "layer": 5, "components": [{"type": "Canvas", "sortOrder": 1, "matchWidthOrHeight": 0.5}],
     "children": [
      {"name": "InteractButton", "components": [
        {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
         "anchoredPosition": [-20, 20], "sizeDelta": [120, 120]},
        {"type": "UiImage", "color": "#ffffffcc", "sprite": "Textures/hand.png", "fillMethod": 0},
        {"type": "UiButton", "virtualButton": "Fire1", "pressedColor": [0.5, 0.5, 0.5, 1],
         "onClick": [{"target": "Manager", "op": "Click"}],
         "onPointerDown": [{"target": "Manager", "op": "Down"}],
         "onPointerUp": [{"target": "Manager", "op": "Up"}]}]},
      {"name": "LevelFailedPanel", "active": false, "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "CanvasGroup", "alpha": 1.7, "interactable": true, "blocksRaycasts": true},
        {"type": "UiToggleTween", "duration": 0.25, "unscaledTime": true, "style": 2, "closedScale": 0.5}],
       "children": [
        {"name": "Message", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "UiText", "text": "", "fontSize": 28, "alignment": 4, "color": [1, 1, 1, 1], "wrap": true,
           "bestFit": false, "minSize": 10, "maxSize": 40, "lineSpacing": 1, "raycastTarget": false}]}]},
      {"name": "CrossPromo", "components": [
        {"type": "RectTransform", "sizeDelta": [100, 60]},
        {"type": "UiPositionTween", "from": [-700, 0], "to": [0, 0], "duration": 1, "unscaledTime": false}]},
      {"name": "Controls", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "TouchControls", "movementPadName": "MovementPad", "lookPadName": "LookPad", "aimPadName": "AimPad"}],
       "children": [
        {"name": "MovementPad", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
          {"type": "TouchPad", "kind": 0, "range": 50, "passThroughInput": true}]},
        {"name": "LookPad", "components": [
          {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "TouchPad", "kind": 1, "sensitivity": 0.2, "feedInput": true, "disableAll": false}]}]}
     ]}
  ]
})";

struct SceneUiTest : ::testing::Test {
    UiWorld w;
    SceneLoader loader{""};
    std::string text = kHud;

    // Installs the source and loads at once. The lambda reads the text through this, so a change
    // made before the call takes effect and one made afterwards does not reach the loaded scene.
    // For "Hud" the name passed to the loader is "scenes/Hud.json", but the content comes from the
    // string.
    bool load() {
        w.engine.setSceneSource([this](Engine& e, const std::string& name, std::vector<std::string>& faults) {
            return loader.loadFromText(e, "scenes/" + name + ".json", text, faults);
        });
        return w.engine.loadSceneNow("Hud");
    }
    // Joins the faults of the latest load, one per line, so call it after load(). It serves both
    // as the failure message and as the text searched for field names.
    std::string faults() {
        std::string all;
        for (auto& f : w.engine.lastLoadFaults()) all += f + "\n";
        return all;
    }
};

TEST_F(SceneUiTest, AHudSceneLoadsAndWorks) {
    ASSERT_TRUE(load()) << faults();
    GameObject* button = w.engine.find("MyUI/InteractButton");
    ASSERT_NE(button, nullptr);
    auto* rec = w.engine.find("Manager")->getComponent<CallRecorder>();

    // Bottom-right corner, 20 in.
    const CanvasRect r = *w.ui->rectOf(*button);
    // Anchor and pivot are both the bottom-right corner, so the right edge sits at 1024 - 20 =
    // 1004 and the left edge 120 further in, at 884.
    EXPECT_NEAR(r.x, 1024 - 20 - 120, 1e-3f);
    EXPECT_NEAR(r.y, 20, 1e-3f);

    // The runner's click.
    EXPECT_TRUE(w.ui->clickButton(*button));
    // The counts also prove the wiring: the scene names "Manager" as target and Down, Up and Click
    // as operations.
    EXPECT_EQ(rec->downs, 1);
    EXPECT_EQ(rec->ups, 1);
    EXPECT_EQ(rec->clicks, 1);
    w.frame();
    EXPECT_TRUE(w.engine.input().getButtonDown("Fire1"));

    // The failure panel: its first text set, shown at time scale 0 by its unscaled tween.
    GameObject* panel = w.engine.findIncludingInactive("MyUI/LevelFailedPanel");
    ASSERT_NE(panel, nullptr);
    // The scene sets 1.7, and the getter must report it clamped to 1.
    EXPECT_FLOAT_EQ(panel->getComponent<CanvasGroup>()->alpha(), 1.0f);
    // The panel is still inactive, so the child search has to include inactive objects. Setting
    // the text alone must not make it visible.
    panel->getComponentInChildren<UiText>(true)->text = "You got caught.";
    EXPECT_TRUE(w.ui->visibleTexts().empty());
    ui::toggle(*panel);
    w.engine.time().timeScale = 0;
    // At 1/60 s a frame, the 0.25 s tween needs 15 frames; the sixteenth is spare.
    w.frames(16);
    EXPECT_EQ(w.ui->visibleTexts(), std::vector<std::string>{"You got caught."});
    // The panel covers the interact button now: a press there goes nowhere.
    EXPECT_EQ(w.ui->buttonAt({1000, 40}), nullptr);

    // A held "Horizontal" (the runner's hold, or the D key) reaches the movement pad.
    w.engine.time().timeScale = 1;
    ui::toggle(*panel);
    w.frames(16);
    auto* tc = w.engine.find("MyUI/Controls")->getComponent<TouchControls>();
    w.engine.input().setAxis("Horizontal", 1);
    // No finger is down, so the value comes from the input layer, which the scene allows with
    // passThroughInput.
    EXPECT_FLOAT_EQ(tc->axis("Horizontal"), 1);
    // The scene names an aim pad but has no object called "AimPad", so the lookup yields null.
    EXPECT_EQ(tc->aimPad(), nullptr);

    // The cross-promotion slides in by name.
    GameObject* promo = w.engine.find("MyUI/CrossPromo");
    EXPECT_TRUE(callOperation(*promo, "", "PlayForward", {}));
    // This tween runs in scaled time, so it depends on the time scale having been put back to 1.
    // Its one second takes 60 frames, plus one spare.
    w.frames(61);
    EXPECT_NEAR(promo->getComponent<RectTransform>()->anchoredPosition.x, 0, 1e-4f);
}

TEST_F(SceneUiTest, MisspelledFieldsAndBadValuesAreSceneFaults) {
    // One misspelled field name, one string where a number belongs and one array where a number
    // belongs.
    text = R"({"objects": [{"name": "MyUI", "components": [{"type": "Canvas"}], "children": [
      {"name": "B", "components": [{"type": "UiButton", "interactible": false}]},
      {"name": "T", "components": [{"type": "UiText", "fontSize": "big"}]},
      {"name": "G", "components": [{"type": "CanvasGroup", "alpha": [1]}]}]}]})";
    EXPECT_FALSE(load());
    const std::string all = faults();
    // Finding all three names shows that loading goes on past the first fault and gathers the
    // rest.
    EXPECT_NE(all.find("interactible"), std::string::npos) << all;
    EXPECT_NE(all.find("fontSize"), std::string::npos) << all;
    EXPECT_NE(all.find("alpha"), std::string::npos) << all;
    // A failed load must not leave a half-built scene behind.
    EXPECT_EQ(w.engine.find("MyUI"), nullptr);
}

}  // namespace
}  // namespace hp::uitest
