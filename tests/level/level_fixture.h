// A small level for the level-play tests: the level manager with its hub and one-shot source, the HUD
// controller, a HUD root with every panel it drives, the hiding icon, and a player whose controller holds
// a movement pad. Tests override fields of the level manager and the hub lists.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "level/game_manager.h"
#include "level/ui_controller.h"
#include "objectives/custom_events_script.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/host/services_system.h"
#include "platform/ui/touch_pad.h"
#include "platform/ui/ui_tweens.h"
#include "support/game_fixture.h"

namespace hp::test {

// Makes a HUD panel that opens and closes through a UiToggleTween. The tween runs on unscaled time
// because the level sets timeScale to 0 when it ends, and a scaled tween would stand still there.
// Children default to an empty array, so the field is present but never null.
inline nlohmann::json panel(const std::string& name, bool active,
                            nlohmann::json children = nlohmann::json::array()) {
    return {{"name", name},
            {"active", active},
            {"components",
             {{{"type", "RectTransform"}},
              {{"type", "UiToggleTween"}, {"duration", 0.2}, {"unscaledTime", true}}}},
            {"children", std::move(children)}};
}

inline nlohmann::json textObject(const std::string& name, const std::string& text) {
    return {{"name", name},
            {"components", {{{"type", "RectTransform"}}, {{"type", "UiText"}, {"text", text}}}}};
}

// Builds the scene as one JSON object in which components refer to each other by object path, such
// as MyUI/Controls; renaming an object means changing those paths too. The two field arguments
// default to json::object() because update() throws on null. extraObjects must be an array even
// for one object, since looping over a JSON object would walk its field values.
inline nlohmann::json levelSceneJson(const nlohmann::json& managerFields = nlohmann::json::object(),
                                     const nlohmann::json& hubLists = nlohmann::json::object(),
                                     const nlohmann::json& extraObjects = nlohmann::json::array()) {
    using nlohmann::json;
    json manager = {{"type", "GameManager"},
                    {"player", "Player"},
                    {"uicontroller", "UIController"},
                    {"minimapCam", "MinimapCam"}};
    // Fields from the test win over the defaults of the same name and are added otherwise:
    // {"levelEnemies", 2} adds a key, while a "player" field would replace "Player".
    manager.update(managerFields);
    json hub = {{"type", "CustomEventsScript"}};
    // With no lists given, the hub component still exists and only its type is written to the
    // scene.
    hub.update(hubLists);
    json stars = json::array();
    // Yields Star1 to Star3, each inactive, so shownStars() counts only stars turned on after
    // loading.
    for (int i = 1; i <= 3; ++i) stars.push_back({{"name", "Star" + std::to_string(i)}, {"active", false}});
    // FadePanel is the only panel that starts active. The timer label starts as "--:--", so a time
    // read through timerText() must have been written after loading.
    json scene = {
        {"objects",
         {
             {{"name", "GameManager"},
              {"components", {manager, hub, {{"type", "AudioSource"}, {"playOnAwake", false}}}}},
             {{"name", "UIController"},
              {"components",
               {{{"type", "UIController"},
                 {"controls", "MyUI/Controls"},
                 {"InteractButton", "MyUI/InteractButton"},
                 {"LevelCompletePanel", "MyUI/LevelCompletePanel"},
                 {"PausePanel", "MyUI/PausePanel"},
                 {"LevelFailedPanel", "MyUI/LevelFailedPanel"},
                 {"levelTitle", "MyUI/LevelTitle"},
                 {"Tutorial_Intro_Panel", "MyUI/IntroPanel"},
                 {"FadePanel", "MyUI/FadePanel"},
                 {"timer_UI", "MyUI/Timer"},
                 {"buttonPress", "Audio/ButtonClick"},
                 {"loading", "MyUI/Loading"}},
                {{"type", "AudioSource"}, {"playOnAwake", false}, {"ignoreTimeScale", true}}}}},
             {{"name", "MinimapCam"}},
             {{"name", "Player"},
              {"tag", "Player"},
              {"components", {{{"type", "FirstPersonController"}, {"tc", "MyUI/Controls/MovementPad"}}}}},
             {{"name", "icon_hiding"}},
             {{"name", "MyUI"},
              {"components", {{{"type", "Canvas"}}}},
              {"children",
               {
                   {{"name", "Timer"}, {"children", {textObject("Text", "--:--")}}},
                   {{"name", "Controls"},
                    {"children", {{{"name", "MovementPad"}, {"components", {{{"type", "TouchPad"}}}}}}}},
                   {{"name", "InteractButton"}, {"active", false}},
                   panel("PausePanel", false),
                   panel("FadePanel", true),
                   {{"name", "LevelTitle"},
                    {"active", false},
                    {"components",
                     {{{"type", "UiToggleTween"}},
                      {{"type", "AudioSource"}, {"clip", "Audio/success"}, {"playOnAwake", false}}}}},
                   panel("IntroPanel", false),
                   {{"name", "Loading"}, {"active", false}},
                   panel("LevelCompletePanel", false, {{{"name", "FilledStars"}, {"children", stars}}}),
                   panel("LevelFailedPanel", false, json::array({textObject("Message", "")})),
               }}},
         }}};
    // Extras become root objects beside MyUI, not children of it, so a test finds them by bare
    // name, such as "Probe".
    for (auto& extra : extraObjects) scene["objects"].push_back(extra);
    return scene;
}

// The fixture game with the level loaded under `sceneName` (its build index follows the name).
class LevelFixture : public GameFixture {
  public:
    // Loads `scene` as `sceneName`; later loads of any level (a restart) build the same fixture again,
    // the menu scene is the shipped one.
    void load(const nlohmann::json& scene, const std::string& sceneName = "Level1");
    // The fixture stores no component references; each call asks for the component by object name
    // again. Do the same in tests after a restart, because the reload builds a new scene.
    GameManager& gm() { return component<GameManager>("GameManager"); }
    UIController& ui() { return component<UIController>("UIController"); }
    // The hub shares its object with the level manager, hence the same name as in gm().
    CustomEventsScript& hub() { return component<CustomEventsScript>("GameManager"); }
    ServicesSystem& services() { return game().services(); }
    float timeScale() { return engine().time().timeScale; }
    std::string timerText();
    std::string failedMessage();
    int soundCount(const std::string& clip);
    // Reads each star's own flag, so a star counts even while the panel above it is hidden.
    int shownStars();
    int analyticsCount(const std::string& action);
    bool active(const std::string& path) { return object(path).activeInHierarchy(); }
};

}  // namespace hp::test
