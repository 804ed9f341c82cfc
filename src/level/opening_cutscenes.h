// The level's cutscene manager, reached by its registered name so the HUD's opening does not depend on
// its class: whether the level opens with cutscenes, and starting them. A level without one has none.
#pragma once

#include <string_view>

namespace hp {

class GameObject;
class Component;

inline constexpr std::string_view kCutsceneManagerType = "CutSceneManager_New";

Component* findCutsceneManager(GameObject& levelManagerObject);
// The manager's "hasCutscene"; false without a manager.
bool levelHasCutscenes(GameObject& levelManagerObject);
// Calls the manager's StartCutScenes(first).
void startCutscenes(GameObject& levelManagerObject, int first);

}  // namespace hp
