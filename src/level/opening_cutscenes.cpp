/*
 * Finds the cutscene manager by its type name, then reads its fields and calls it through
 * reflection, so its class header is not needed. The functions look the component up afresh on
 * each call and keep no state. A missing manager is an ordinary case and means no cutscenes.
 */
#include "level/opening_cutscenes.h"

#include "platform/core/engine.h"

namespace hp {

Component* findCutsceneManager(GameObject& levelManagerObject) {
    return levelManagerObject.getComponentByType(kCutsceneManagerType);
}

bool levelHasCutscenes(GameObject& levelManagerObject) {
    Component* manager = findCutsceneManager(levelManagerObject);
    if (!manager || !manager->classInfo()) return false;
    const FieldInfo* field = manager->classInfo()->field("hasCutscene");
    if (!field) return false;
    Json value = field->read(*manager);
    // The type is tested first, so a value that is not a boolean counts as false.
    return value.is_boolean() && value.get<bool>();
}

std::vector<GameObject*> cutsceneObjects(GameObject& levelManagerObject) {
    std::vector<GameObject*> found;
    Component* manager = findCutsceneManager(levelManagerObject);
    if (!manager || !manager->classInfo()) return found;
    // The order of these names is the order of the result; an object named in two lists appears
    // twice.
    for (const char* list : {"Intro_CutScenes", "cutscenes_Texts_Cam", "cutscenes_Texts_Black"}) {
        const FieldInfo* field = manager->classInfo()->field(list);
        if (!field) continue;
        const Json paths = field->read(*manager);
        if (!paths.is_array()) continue;
        // Entries that are not strings or find no object are dropped, so the result holds no null
        // but may be shorter than the lists.
        for (const Json& path : paths)
            if (path.is_string())
                if (GameObject* o =
                        levelManagerObject.engine().findIncludingInactive(path.get<std::string>()))
                    found.push_back(o);
    }
    return found;
}

void startCutscenes(GameObject& levelManagerObject, int first) {
    Component* manager = findCutsceneManager(levelManagerObject);
    if (!manager) return;
    // A failed call is only logged; the caller is not told that the series did not start.
    if (!levelManagerObject.engine().registry().call(*manager, "StartCutScenes", Arg{first}))
        levelManagerObject.engine().log().warn("cutscene manager has no StartCutScenes");
}

}  // namespace hp
