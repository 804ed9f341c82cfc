/*
 * Ties the level's script classes to string names in the registry it is given.
 */
#include "level/register_level.h"

#include "level/captions.h"
#include "level/desktop_hud.h"
#include "level/examine_control.h"
#include "level/game_manager.h"
#include "level/hud_feedback.h"
#include "level/key_shortcut.h"
#include "level/loading.h"
#include "level/ui_controller.h"
#include "platform/core/reflect.h"

namespace hp {

void registerLevelScripts(Registry& registry) {
    registry.add<GameManager>("GameManager");
    registry.add<UIController>("UIController");
    // The string matches the class name exactly, so this entry is all lower case, while the
    // sequence UIController::Loading has a capital.
    registry.add<loading>("loading");
    registry.add<KeyShortcut>("KeyShortcut");
    registry.add<DesktopHud>("DesktopHud");
    registry.add<ExamineControl>("ExamineControl");
    registry.add<Captions>("Captions");
    registry.add<ObjectiveLine>("ObjectiveLine");
    registry.add<PickupToast>("PickupToast");
}

}  // namespace hp
