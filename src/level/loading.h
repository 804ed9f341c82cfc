// The menu scene's opening, on its splash panel: on the first entry of a launch the disclaimer with its
// fades (9 s), on later entries a short fade (2 s), and straight to the level select after a level's
// next-level button. It then hands over to the main menu and starts the menu music.
#pragma once

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class loading : public Script {
  public:
    Ref<GameObject> Mainmenu;   // the main-menu root, with the MainMenuController
    Ref<GameObject> MenuPanel;  // hidden when the scene opens on the level select
    Ref<GameObject> fadePanel;  // full-screen fade with a PlayUIAnim
    Ref<GameObject> disclaimer;
    Ref<GameObject> backButton;  // hidden when the scene opens on the level select
    // True at launch; false once the first full opening has played.
    inline static bool mIsFirstTime = true;

    Sequence st();

    void onStart() override;
    static void reflect(ClassBuilder<loading>& c);

  private:
    void playFade();
    void showMainMenu();
    void startMenuMusic();
};

}  // namespace hp
