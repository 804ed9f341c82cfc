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
    return value.is_boolean() && value.get<bool>();
}

void startCutscenes(GameObject& levelManagerObject, int first) {
    Component* manager = findCutsceneManager(levelManagerObject);
    if (!manager) return;
    if (!levelManagerObject.engine().registry().call(*manager, "StartCutScenes", Arg{first}))
        levelManagerObject.engine().log().warn("cutscene manager has no StartCutScenes");
}

}  // namespace hp
