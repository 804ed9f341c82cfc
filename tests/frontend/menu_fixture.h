// A small menu scene for the front-end tests: the main-menu root with every panel and control the
// controller drives, two animated main-menu items, ten level buttons with their stars, the ads facade, the
// menu camera with its music, and (optionally) the opening's splash panel with its disclaimer and fade.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "frontend/main_menu_controller.h"
#include "frontend/quillfin_script.h"
#include "level/loading.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/host/services_system.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_text.h"
#include "platform/ui/ui_tweens.h"
#include "support/game_fixture.h"

namespace hp::test {

// The launch-wide flags start every test as they are when the app starts.
inline void resetLaunchFlags() {
    // Both classes keep these flags in static members, which outlive a test's scene and its
    // GameFixture. Without this reset, a test that ends a full opening would leave mIsFirstTime
    // false, and the next test's menu would open the short way.
    MainMenuController::selectionshow = false;
    loading::mIsFirstTime = true;
    QuillfinScript::GameStart = true;
}

// With the defaults the menu root and MMPanel start active, so a test can use the controller
// without waiting for an opening. Designated initialisers, as in MenuOptions{.camera = false},
// need the fields named in this order.
struct MenuOptions {
    bool opening = false;      // the splash panel with the `loading` script (the menu root starts off)
    bool facade = true;        // the ads facade
    bool camera = true;        // "Main Camera"
    // Read only when camera is true. With camera true and this false, "Main Camera" exists but
    // carries no audio source, which is a different case from having no camera at all.
    bool cameraSource = true;  // its music source
    // Must be a JSON object. Each key replaces the controller's value of the same name as a whole,
    // so overriding MMItems with one path leaves a list of one, not a merged list.
    nlohmann::json menuFields = nlohmann::json::object();  // overrides of the controller's fields
};

inline nlohmann::json uiObject(const std::string& name, bool active,
                               nlohmann::json components = nlohmann::json::array(),
                               nlohmann::json children = nlohmann::json::array()) {
    nlohmann::json o = {{"name", name}, {"active", active}, {"components", std::move(components)}};
    // The key is written only when there are children, so a leaf object has no "children" entry at
    // all. The components entry is written even when it is an empty array.
    if (!children.empty()) o["children"] = std::move(children);
    return o;
}

// Callers giving this as an object's only component wrap it in json::array, because a braced list
// with one JSON value in it may be taken as a copy of that value instead of an array.
inline nlohmann::json tween(float duration = 0.2f, int style = 2) {
    return {{"type", "UiToggleTween"}, {"duration", duration}, {"style", style}};
}

// These strings must match the names nested under "UI" in menuSceneObjects, since both the
// controller's fields and the tests find objects by path. For example, "LSPanel/Back" becomes
// "UI/Mainmenu/LSPanel/Back", and no argument gives the menu root.
inline std::string menuPath(const std::string& child = "") {
    return child.empty() ? "UI/Mainmenu" : "UI/Mainmenu/" + child;
}

// Returns the array of root objects: camera, ads facade and UI canvas, the first two only if asked
// for. The controller refers to its panels by path, so renaming or moving an object here means
// changing its path in the controller's fields too.
inline nlohmann::json menuSceneObjects(const MenuOptions& opt = {}) {
    using nlohmann::json;
    json levels = json::array();
    json levelPaths = json::array();
    // Buttons and paths are pushed in the same pass, which keeps allLevels in level order: index 0
    // is Level1 and index 9 is Level10.
    for (int n = 1; n <= 10; ++n) {
        json stars = json::array();
        for (int s = 1; s <= 3; ++s) stars.push_back(uiObject("Star" + std::to_string(s), false));
        // Every level button starts locked and its three stars start off, so a button found open
        // or a star found lit in a test was changed after loading.
        levels.push_back(uiObject("Level" + std::to_string(n), true,
                                  {{{"type", "UiButton"}, {"interactable", false}}},
                                  json::array({uiObject("FilledStars", true, json::array(), stars)})));
        levelPaths.push_back(menuPath("LSPanel/Level" + std::to_string(n)));
    }
    // The items start inactive and have different delays, so their arrival can be told apart: 0.1
    // for the first and 0.3 for the second. Both are expected to be on half a second after the
    // menu starts.
    json item1 = uiObject("Item1", false, {tween(), {{"type", "PlayUIAnim"}, {"delay", 0.1}}});
    json item2 = uiObject("Item2", false, {tween(), {{"type", "PlayUIAnim"}, {"delay", 0.3}}});
    json back = uiObject("Back", false, {tween(), {{"type", "PlayUIAnim"}, {"delay", 0.0}}});
    json lsChildren = json::array({back});
    for (auto& l : levels) lsChildren.push_back(l);
    json controller = {{"type", "MainMenuController"},
                       {"Button_Sound", "Audio/ButtonClick"},
                       {"MMItems", {menuPath("MMPanel/Item1"), menuPath("MMPanel/Item2")}},
                       {"MMPanel", menuPath("MMPanel")},
                       {"LSItems", {menuPath("LSPanel/Back")}},
                       {"LSPanel", menuPath("LSPanel")},
                       {"FadePanel", menuPath("Fade")},
                       {"allLevels", levelPaths},
                       {"rateUsPanel", menuPath("RateUs")},
                       {"rewardPanel", menuPath("Reward")},
                       {"rewardFailPanel", menuPath("RewardFail")},
                       {"loading", menuPath("Loading")},
                       {"SettingsPanel", menuPath("Settings")},
                       {"lowQ", menuPath("LowQ")},
                       {"highQ", menuPath("HighQ")},
                       {"levelSelected", 3},
                       {"crossPromoImage", menuPath("Promo")},
                       {"appExitPopUp", menuPath("ExitPopup")}};
    // The merge has to come before the controller is copied into the menu root below; later
    // changes to this variable would not reach the scene.
    controller.update(opt.menuFields);
    // With an opening, the root and MMPanel both start off and are left for the splash's script to
    // switch on. LSPanel starts off either way.
    json menu = uiObject(
        "Mainmenu", !opt.opening,
        {controller, {{"type", "AudioSource"}, {"playOnAwake", false}, {"ignoreTimeScale", true}}},
        {uiObject("MMPanel", !opt.opening, json::array(), {item1, item2}),
         uiObject("LSPanel", false, json::array(), lsChildren),
         uiObject("Fade", true, json::array({tween(0.2f, 1)})),
         uiObject("RateUs", false, json::array({tween()})),
         uiObject(
             "Reward", false, json::array({tween()}),
             json::array({uiObject(
                 "Box", true, json::array(),
                 json::array({uiObject("Text", true, {{{"type", "UiText"}, {"text", "Default offer"}}})}))})),
         uiObject("RewardFail", false, json::array({tween()})), uiObject("Loading", false),
         uiObject("Settings", false, json::array({tween()})),
         uiObject("LowQ", true, {{{"type", "UiButton"}}}), uiObject("HighQ", true, {{{"type", "UiButton"}}}),
         uiObject("Promo", true,
                  {{{"type", "RectTransform"}, {"anchoredPosition", {0, -100}}},
                   {{"type", "UiPositionTween"}, {"from", {0, -100}}, {"to", {0, 0}}, {"duration", 0.5}}}),
         uiObject("ExitPopup", false)});
    json uiChildren = json::array({menu});
    // The splash is a sibling of the menu root and not its child, because it has to be visible
    // while that root is still inactive.
    if (opt.opening)
        uiChildren.push_back(
            uiObject("Splash", true,
                     {{{"type", "loading"},
                       {"Mainmenu", menuPath()},
                       {"MenuPanel", menuPath("MMPanel")},
                       {"fadePanel", "UI/Splash/SplashFade"},
                       {"disclaimer", "UI/Splash/Disclaimer"},
                       {"backButton", menuPath("LSPanel/Back")}}},
                     {uiObject("Disclaimer", true),
                      uiObject("SplashFade", true, {tween(0.3f, 1), {{"type", "PlayUIAnim"}}})}));
    json objects = json::array();
    if (opt.camera) {
        json cam = {{"name", "Main Camera"}, {"components", json::array()}};
        if (opt.cameraSource)
            cam["components"].push_back({{"type", "AudioSource"},
                                         {"clip", "Audio/MenuMusic"},
                                         {"loop", true},
                                         {"playOnAwake", false},
                                         {"ignoreTimeScale", true}});
        objects.push_back(cam);
    }
    if (opt.facade) objects.push_back({{"name", "AdsManager"}, {"components", {{{"type", "AdsManager"}}}}});
    objects.push_back(uiObject("UI", true, {{{"type", "Canvas"}}}, uiChildren));
    return objects;
}

// The game with the menu fixture loaded as the menu scene (build index 0).
class MenuTest : public ::testing::Test {
  protected:
    // No scene is loaded here. Each test calls loadMenu itself, so it can first change the launch
    // flags, the stored preferences or the time scale that the menu will meet.
    void SetUp() override {
        resetLaunchFlags();
        prefs().setInt("showConsent", 1);  // the consent dialog was answered before
    }
    // Resetting again at the end keeps the flags from reaching tests of other fixtures that run in
    // the same process.
    void TearDown() override { resetLaunchFlags(); }

    void loadMenu(const MenuOptions& opt = {}) {
        fx.loadSceneText(nlohmann::json{{"objects", menuSceneObjects(opt)}}.dump(), "Menu");
    }
    PrefsStore& prefs() { return fx.game().services().prefs(); }
    ServicesSystem& services() { return fx.game().services(); }
    MainMenuController& menu() { return fx.component<MainMenuController>(menuPath()); }
    GameObject& at(const std::string& child) { return fx.object(menuPath(child)); }
    // True only if the object and all its parents are active. After the next button, Item1 is
    // active itself while MMPanel is off, so shown("MMPanel/Item1") would be false where
    // at("MMPanel/Item1").activeSelf() is true.
    bool shown(const std::string& child) { return at(child).activeInHierarchy(); }
    // The child must carry a UiButton, as the result is dereferenced unchecked. In this scene
    // those are LowQ, HighQ and the level buttons, such as "LSPanel/Level1".
    UiButton& button(const std::string& child) { return *at(child).getComponent<UiButton>(); }
    // Joins call and placement with a space, as in "SHOW_BANNER MainMenu"; a call with an empty
    // placement stays as the bare call name. The order of the log is kept.
    std::vector<std::string> adCalls() {
        std::vector<std::string> out;
        for (auto& c : services().adCalls())
            out.push_back(c.placement.empty() ? c.call : c.call + " " + c.placement);
        return out;
    }
    // Compares whole entries, so "SHOW_BANNER" alone does not match "SHOW_BANNER MainMenu".
    bool adCalled(const std::string& call) {
        auto calls = adCalls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    int soundsOf(const std::string& clip) {
        int n = 0;
        for (auto& s : fx.game().audio().startedSounds())
            if (s.clip == clip) ++n;
        return n;
    }

    GameFixture fx;
};

}  // namespace hp::test
