/*
 * Builds test scenes as JSON and drives them once loaded. The small builders nest into one
 * another: movingBox and triggerBox wrap objectAt, playerBox wraps movingBox, and their results go
 * into levelScene as its extra objects. WorldFixture::load then turns the finished JSON into text
 * for the scene loader, so changes to the JSON after that have no effect on the running scene. The
 * remaining methods look up objects by name and need a loaded scene.
 */
#include "world_fixture.h"

#include "platform/audio/audio_system.h"
#include "platform/core/event_list.h"

namespace hp::test {

json tweenPanel(const std::string& name, bool active, json children) {
    return {{"name", name},
            {"active", active},
            {"components", {{{"type", "RectTransform"}}, {{"type", "UiToggleTween"}, {"duration", 0.2}}}},
            {"children", std::move(children)}};
}

json objectAt(const std::string& name, Vec3 position, json components, json children) {
    return {{"name", name},
            {"position", {position.x, position.y, position.z}},
            {"components", std::move(components)},
            {"children", std::move(children)}};
}

json triggerBox(const std::string& name, Vec3 position, Vec3 size, json script) {
    // The script goes after the collider in the component list. It must be one component object,
    // not an array of them, or the list would hold a nested array.
    return objectAt(name, position,
                    {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {size.x, size.y, size.z}}},
                     std::move(script)});
}

json movingBox(const std::string& name, const std::string& tag, Vec3 position) {
    // Kinematic and without gravity, so the box stays where place() puts it instead of falling
    // between frames.
    json box = objectAt(name, position,
                        {{{"type", "BoxCollider"}, {"size", {0.4, 0.4, 0.4}}},
                         {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}}});
    box["tag"] = tag;
    return box;
}

json playerBox(Vec3 position) {
    return movingBox("Player", "Player", position);
}

json levelScene(const json& cutsceneFields, const json& extra, const json& managerFields) {
    json cutscenes = {{"type", "CutSceneManager_New"}};
    // Merging overwrites defaults key by key, so a caller's "type" would replace this one. The
    // argument must be a JSON object; update() throws on null or an array.
    cutscenes.update(cutsceneFields);
    json manager = {{"type", "GameManager"},
                    {"minimapCam", "MinimapCam"},
                    {"noOfObjectivesInLevel", 99},
                    {"isTimedLevel", false}};
    // Passing {"isTimedLevel": true} flips that default and keeps the other three fields.
    manager.update(managerFields);
    // The references here are plain strings: "MyUI/IntroPanel" has to match the nesting under
    // MyUI, and "MinimapCam" is used by two components, so a rename must change both ends.
    json scene = {
        {"settings", {{"fog", {{"enabled", true}, {"color", {0.1, 0.1, 0.1}}}}}},
        {"objects",
         {
             {{"name", "GameManager"},
              {"components", {manager, cutscenes, {{"type", "AudioSource"}, {"playOnAwake", false}}}}},
             {{"name", "UIController"},
              {"components",
               {{{"type", "UIController"},
                 {"levelTitle", "MyUI/LevelTitle"},
                 {"Tutorial_Intro_Panel", "MyUI/IntroPanel"},
                 {"FadePanel", "MyUI/FadePanel"},
                 {"buttonPress", "Audio/ButtonClick"}},
                {{"type", "AudioSource"}, {"playOnAwake", false}, {"ignoreTimeScale", true}}}}},
             {{"name", "MinimapCam"},
              {"components",
               {{{"type", "RenderTexture"}, {"width", 128}, {"height", 128}},
                {{"type", "GUIManager"}, {"enabled", false}, {"MiniMapTexture", "MinimapCam"}}}}},
             {{"name", "MyUI"},
              {"components", {{{"type", "Canvas"}}}},
              {"children",
               {{{"name", "LevelTitle"},
                 {"active", false},
                 {"components",
                  {{{"type", "RectTransform"}},
                   {{"type", "UiToggleTween"}, {"duration", 0.2}},
                   {{"type", "AudioSource"}, {"clip", "Audio/LevelTitle"}, {"playOnAwake", false}}}}},
                tweenPanel("FadePanel", true),
                tweenPanel("IntroPanel", false)}}},
         }}};
    // Expects an array. A single object passed bare would be iterated by field, adding its values
    // as separate entries.
    for (auto& e : extra) scene["objects"].push_back(e);
    return scene;
}

void WorldFixture::load(const json& scene, const std::string& sceneName) {
    loadSceneText(scene.dump(), sceneName);
}

void WorldFixture::place(const std::string& name, Vec3 position) {
    object(name).transform().setPosition(position);
    // Four frames advance game time by 4/64 = 0.0625 s, which counts towards running waits and
    // tweens.
    run(4);
}

int WorldFixture::soundCount(const std::string& clip) {
    int n = 0;
    // Counts exact matches of the full clip path, such as "Audio/LevelTitle".
    for (auto& s : game().audio().startedSounds()) n += s.clip == clip ? 1 : 0;
    return n;
}

bool WorldFixture::call(const std::string& objectName, const std::string& component, const std::string& op,
                        const Arg& arg) {
    return callOperation(object(objectName), component, op, arg);
}

}  // namespace hp::test
