/*
 * Adds the frontend script classes to the given registry, each under its own class name; a new
 * script needs a line here too.
 */
#include "frontend/register_frontend.h"

#include "frontend/main_menu_controller.h"
#include "frontend/play_ui_anim.h"
#include "frontend/quillfin_script.h"
#include "frontend/settings_screen.h"
#include "platform/core/reflect.h"

namespace hp {

void registerFrontendScripts(Registry& registry) {
    registry.add<MainMenuController>("MainMenuController");
    registry.add<PlayUIAnim>("PlayUIAnim");
    registry.add<QuillfinScript>("QuillfinScript");
    registry.add<SettingsScreen>("SettingsScreen");
}

}  // namespace hp
