// The opening cutscenes of a level: each prepared cutscene object is switched on for a while with its
// caption over the picture, then a line of text on the black screen, with fades between. After the last
// one the level's intro panel opens and the minimap overlay comes on. Lives on the "GameManager" object;
// the HUD's opening starts it after the title card when `hasCutscene` is set.
#pragma once

#include <vector>

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class UIController;

class CutSceneManager_New : public Script {
  public:
    bool hasCutscene = false;
    std::vector<Ref<GameObject>> Intro_CutScenes;        // inactive outside their turn; may carry a sound
    std::vector<Ref<GameObject>> cutscenes_Texts_Black;  // shown on the black screen after each cutscene
    std::vector<Ref<GameObject>> cutscenes_Texts_Cam;    // captions over each cutscene (toggle tweens)
    // The three counters advance together, one per cutscene played; they are never reset.
    int currentCutScene = 0;
    int currentText = 0;
    int currentTextCam = 0;
    Ref<UIController> uicontroller;  // found at start on the object "UIController"

    void StartCutScenes(int cutSceneNo);
    // One cutscene (9 s of game time); starts itself again for the next one.
    Sequence PlayCutScene(int cutSceneNo);

    void onStart() override;

    static void reflect(ClassBuilder<CutSceneManager_New>& c);

  private:
    void seriesOver();
    UIController* hud();
};

}  // namespace hp
