// The main menu and its level select.
// Only the launch-wide flag is declared so far (the level's loading sequences set it); the menu's fields,
// operations and registration come with the menu itself.
#pragma once

#include "platform/core/script.h"

namespace hp {

class MainMenuController : public Script {
  public:
    // True: the menu scene opens directly on its level select. False at launch; set by a level's
    // loading sequences, cleared by its main-menu button.
    inline static bool selectionshow = false;
};

}  // namespace hp
