/*
 * Builds the scene text for the player-action tests and drives the running game for them. The
 * helpers return JSON fragments that actionScene puts together with the test's own objects and
 * turns into text, which the fixture's load then hands to the game. Fragments refer to each other
 * by object path, such as "Canvas/ItemName", so a name changed in one has to change in the others.
 * After loading, tests send input through the fixture and read back sounds, log lines and
 * components. The constructor must run before load, because it registers a script the scene uses.
 */
#include "action_scene.h"

#include <algorithm>

#include "level/game_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/ui/canvas_group.h"
#include "player/grim_raycast_manager.h"
#include "player/throw_button_script.h"
#include "props/grim_flashlight.h"

namespace hp::test {

json v3(Vec3 v) {
    return json::array({v.x, v.y, v.z});
}

json itemObject(const std::string& name, const std::string& tag, Vec3 position, const json& interact,
                const json& extra) {
    // Defaults come first and update() overwrites equal keys, so a test can pass {"Interactable":
    // false} to get an item that is not interactable while keeping its ItemName.
    json data = {{"type", "Grim_InteractObject"}, {"ItemName", name}, {"Interactable", true}};
    data.update(interact);
    // In these brace lists, pairs that start with a string become a JSON object and a list of such
    // objects becomes an array. The extra pair of braces around a lone component is what keeps
    // "components" an array.
    json components = {{{"type", "BoxCollider"}, {"size", v3({0.4f, 0.4f, 0.4f})}}, data};
    for (auto& c : extra) components.push_back(c);
    return {{"name", name},
            {"tag", tag},
            {"layer", "Interactable"},
            {"position", v3(position)},
            {"components", components}};
}

namespace {

// Alpha 0 starts the icon invisible, so a test can see a fade-in as a rise of its CanvasGroup's
// alpha.
json fadeIcon(const std::string& name, float alpha = 0) {
    return {{"name", name},
            {"components",
             {{{"type", "RectTransform"}},
              {{"type", "UiImage"}},
              {{"type", "CanvasGroup"}, {"alpha", alpha}},
              {{"type", "Grim_UIFade"}}}}};
}

// Without a fader the text gets no CanvasGroup, so its alpha cannot be read through
// ActionFixture::alpha.
json textObject(const std::string& name, bool fader) {
    json comps = {{{"type", "RectTransform"}}, {{"type", "UiText"}}};
    if (fader) {
        comps.push_back({{"type", "CanvasGroup"}, {"alpha", 0}});
        comps.push_back({{"type", "Grim_UIFade"}});
    }
    return {{"name", name}, {"components", comps}};
}

// The child names are the paths that player() and actionScene() wire into their scripts.
// InteractCrosshair and InteractButton start inactive, so finding them active in a test means that
// something switched them on.
json hud() {
    return {
        {"name", "Canvas"},
        {"components", {{{"type", "Canvas"}}, {{"type", "Grim_PauseManager"}}}},
        {"children",
         {fadeIcon("icon_examining"),
          fadeIcon("icon_hiding"),
          textObject("ItemName", true),
          textObject("key_picked", true),
          {{"name", "NormalCrosshair"}, {"components", {{{"type", "RectTransform"}}, {{"type", "UiImage"}}}}},
          {{"name", "InteractCrosshair"},
           {"active", false},
           {"components", {{{"type", "RectTransform"}}, {{"type", "UiImage"}}}}},
          {{"name", "InteractButton"},
           {"active", false},
           {"components",
            {{{"type", "RectTransform"}},
             {{"type", "UiImage"}},
             {{"type", "UiButton"}, {"virtualButton", "Fire1"}}}}},
          {{"name", "Inventory"},
           {"components", {{{"type", "RectTransform"}}, {{"type", "CanvasGroup"}, {"alpha", 0}}}}},
          fadeIcon("icon_key"),
          fadeIcon("icon_battery"),
          fadeIcon("icon_flashlight"),
          fadeIcon("icon_digitalcamera"),
          textObject("text_key", false),
          textObject("text_battery", false),
          fadeIcon("NotePanel")}}};
}

json player(const json& rayFields, const json& extraComponents, const json& arm) {
    // Default setup of the interaction raycast. The mask limits it to the three named layers,
    // which leaves out the player's own "Player" layer.
    json ray = {{"type", "Grim_RaycastManager"},
                {"normal_Crosshair", "Canvas/NormalCrosshair"},
                {"interact_Crosshair", "Canvas/InteractCrosshair"},
                {"layerMaskInteract", layers::mask({"Default", "Interactable", "Enemy"})},
                {"ItemNameText", "Canvas/ItemName"},
                {"KeyPickup", {"Audio/KeyPickup"}},
                {"GeneralPickup", {"Audio/Pickup"}},
                {"PaperPickup", {"Audio/Paper"}},
                {"ExaminedReveal", {"Audio/Reveal"}},
                {"CantPickup", "Audio/CantPickup"},
                {"pickupVolume", 0.8},
                {"revealVolume", 0.6},
                {"RevealWait", 1.0}};
    // The test's fields replace the defaults of the same name and leave the rest, so passing only
    // {"RevealWait": 0.2} keeps the clips and volumes.
    ray.update(rayFields);
    json comps = {{{"type", "CharacterController"}, {"radius", 0.4}, {"height", 1.8}},
                  {{"type", "AudioSource"}, {"playOnAwake", false}},
                  {{"type", "Grim_Hiding"}, {"GUI_Indicator", "Canvas/icon_hiding"}},
                  {{"type", "Grim_KeyManager"}},
                  {{"type", "Grim_UITextManager"}, {"k_Pickup", "Got a key"}},
                  {{"type", "Grim_PlayerHealth"}},
                  {{"type", "Grim_Flashlight"}, {"switchButton", ""}},
                  {{"type", "Grim_DigitalCamera"}},
                  {{"type", "Grim_MouseZoom"}, {"zoomButton", ""}},
                  {{"type", "Grim_SimpleInventory"}}};
    for (auto& c : extraComponents) comps.push_back(c);
    // Only components and children are taken from `arm`; its name and position are fixed here, so
    // the path Player/CamHolder/Camera/ThrowAnimation holds in every scene. An empty `arm` gives a
    // bare object.
    json throwArm = {{"name", "ThrowAnimation"}, {"position", v3({0.3f, -0.25f, 0.45f})}};
    if (arm.contains("components")) throwArm["components"] = arm["components"];
    if (arm.contains("children")) throwArm["children"] = arm["children"];
    // The player's height of 1 plus the camera's local 0.7 gives the 1.7 that kInView uses; moving
    // either one takes the test items out of the middle of the view.
    return {{"name", "Player"},
            {"tag", "Player"},
            {"layer", "Player"},
            {"position", v3({0, 1, 0})},
            {"components", comps},
            {"children",
             {{{"name", "CamHolder"},
               {"components", {{{"type", "Grim_HeadBob"}}}},
               {"children",
                {{{"name", "Camera"},
                  {"tag", "MainCamera"},
                  {"position", v3({0, 0.7f, 0})},
                  {"components",
                   {{{"type", "Camera"}},
                    {{"type", "AudioListener"}},
                    {{"type", "Grim_BlurEffect"}, {"enabled", false}},
                    {{"type", "Grim_DigitalCameraZoom"}},
                    {{"type", "Grim_ExamineRotation"}, {"enabled", false}, {"speedx", 1}, {"speedy", 1}}}},
                  {"children",
                   {{{"name", "Interact"},
                     {"components", {ray, {{"type", "AudioSource"}, {"playOnAwake", false}}}}},
                    throwArm}}}}}}}}};
}

}  // namespace

std::string actionScene(const json& extra, const json& rayFields, const json& playerComponents,
                        const json& arm) {
    // The event lists target the GameManager object itself, where Tally sits beside the hub. Each
    // op must match a name in Tally::reflect, or the report does not reach its counter. The
    // objective total of 99 is far above what a test counts.
    json gm = {
        {"name", "GameManager"},
        {"components",
         {{{"type", "GameManager"},
           {"gameStarted", true},
           {"isTimedLevel", false},
           {"noOfObjectivesInLevel", 99},
           {"uicontroller", "UIController"}},
          {{"type", "CustomEventsScript"},
           {"KeyPickedEvents", {{{"target", "GameManager"}, {"op", "Key"}}}},
           {"LockPickedEvents", {{{"target", "GameManager"}, {"op", "LockPick"}}}},
           {"OtherObjectPickedEvents", {{{"target", "GameManager"}, {"op", "Other"}}}},
           {"OtherEvents", {{{"target", "GameManager"}, {"op", "OtherEvent"}}}},
           {"CamDestroyedEvents", {{{"target", "GameManager"}, {"op", "Camera"}}}},
           {"CertainNumberOfObjectivesCompletedEvents", {{{"target", "GameManager"}, {"op", "Objective"}}}}},
          {{"type", "Tally"}},
          {{"type", "AudioSource"}, {"playOnAwake", false}}}}};
    json ui = {{"name", "UIController"},
               {"components", {{{"type", "UIController"}, {"InteractButton", "Canvas/InteractButton"}}}}};
    // The box is 1 thick and centred at -0.5, so its top lies at y = 0. It reaches 20 units from
    // the origin along x and z, and items placed farther out have no floor under them.
    json floor = {{"name", "Floor"},
                  {"position", v3({0, -0.5f, 0})},
                  {"components", {{{"type", "BoxCollider"}, {"size", v3({40, 1, 40})}, {"walkable", true}}}}};
    json objects = json::array({floor, gm, ui, hud(), player(rayFields, playerComponents, arm)});
    // A single object is appended as it is. Looping over it would append its values (name, tag and
    // so on) instead, so only lists are walked.
    if (extra.is_object())
        objects.push_back(extra);
    else
        for (auto& o : extra) objects.push_back(o);
    return json{{"objects", objects}}.dump();
}

ActionFixture::ActionFixture() {
    // The scene names "Tally" as a component type, so it must be known before load(). The lookup
    // avoids adding the same name a second time.
    if (!engine().registry().find("Tally")) engine().registry().add<Tally>("Tally");
    // The process-wide flags start each test as a fresh launch would.
    Grim_RaycastManager::ExaminingObject = false;
    Grim_RaycastManager::ReadingPaper = false;
    Grim_RaycastManager::UsingSecurityCam = false;
    Grim_Flashlight::five_battery = false;
    ThrowButtonScript::isAiming = false;
}

// Clears the flags again on the way out, because they are static and would otherwise carry a
// half-finished action into tests that do not use this fixture.
ActionFixture::~ActionFixture() {
    Grim_RaycastManager::ExaminingObject = false;
    Grim_RaycastManager::ReadingPaper = false;
    Grim_RaycastManager::UsingSecurityCam = false;
    Grim_Flashlight::five_battery = false;
    ThrowButtonScript::isAiming = false;
}

// Follows the hierarchy built in player(). The component is dereferenced unchecked, so this is for
// use after load().
Grim_RaycastManager& ActionFixture::ray() {
    return *object("Player/CamHolder/Camera/Interact").getComponent<Grim_RaycastManager>();
}

GameManager& ActionFixture::gm() {
    return component<GameManager>("GameManager");
}

void ActionFixture::press(const std::string& button) {
    engine().input().tapButton(button);
    frames(1);
}

void ActionFixture::pressThenRelease(const std::string& button) {
    engine().input().pressButton(button);
    frames(1);
    engine().input().releaseButton(button);
    frames(1);
}

// Counts starts of the clip rather than sounds still playing, so the number adds up over a test:
// two broken eggs give 2.
int ActionFixture::soundCount(const std::string& clip) {
    int n = 0;
    for (const auto& s : game().audio().startedSounds())
        if (s.clip == clip) ++n;
    return n;
}

// Compares whole lines, so a message that merely contains the text is not counted.
int ActionFixture::logCount(const std::string& line) {
    const auto& lines = engine().log().lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// An inactive object still counts as existing; only one that cannot be found at all gives false.
bool ActionFixture::exists(const std::string& name) {
    return engine().findIncludingInactive(name) != nullptr;
}

void ActionFixture::putPlayer(Vec3 p) {
    object("Player").transform().setPosition(p);
}

// The object must carry a CanvasGroup, as the fading icons do; the plain texts and the crosshairs
// have none.
float ActionFixture::alpha(const std::string& path) {
    return object(path).getComponent<CanvasGroup>()->alpha();
}

}  // namespace hp::test
