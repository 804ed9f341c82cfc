// The level's cutscene manager, reached by its registered name so the HUD's opening does not depend on
// its class: whether the level opens with cutscenes, and starting them. A level without one has none.
#pragma once

#include <string_view>
#include <vector>

namespace hp {

class GameObject;
class Component;

inline constexpr std::string_view kCutsceneManagerType = "CutSceneManager_New";

Component* findCutsceneManager(GameObject& levelManagerObject);
// The manager's "hasCutscene"; false without a manager.
bool levelHasCutscenes(GameObject& levelManagerObject);
// What the series shows: its cutscene objects, captions and black-screen lines (active or not, in that
// order, entries that name nothing left out). Empty without a manager.
std::vector<GameObject*> cutsceneObjects(GameObject& levelManagerObject);
// Calls the manager's StartCutScenes(first).
void startCutscenes(GameObject& levelManagerObject, int first);

}  // namespace hp
