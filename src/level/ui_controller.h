// The level's screen furniture: the opening title sequence, pause, the touch controls, the interact
// button, the completion panel with its stars, the failure panel with its message, and the buttons that
// leave the level. One per level, on the object "UIController", with the audio source for button sounds.
#pragma once

#include <string>

#include "level/panel_cover.h"
#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class GameManager;

class UIController : public Script {
  public:
    Ref<GameManager> gm;  // found at start on the object "GameManager"
    Ref<GameObject> controls;
    Ref<GameObject> InteractButton;
    Ref<GameObject> LevelCompletePanel;  // "MyUI/LevelCompletePanel", with the three "FilledStars"
    Ref<GameObject> PausePanel;
    Ref<GameObject> LevelFailedPanel;  // "MyUI/LevelFailedPanel"; its first text shows the message
    Ref<GameObject> levelTitle;        // title card with a toggle tween and an audio source
    Ref<GameObject> Tutorial_Intro_Panel;
    Ref<GameObject> FadePanel;
    Ref<GameObject> timer_UI;  // holds the countdown text
    std::string buttonPress;   // clip path of the button sound
    Ref<GameObject> loading;   // overlay shown while leaving for the menu
    // Set before the level's first frame, when a level being played is built again (a live reload): the
    // level opens straight in play, without its title card and task intro.
    bool openInPlay = false;

    // --- opening ---------------------------------------------------------------------------------------
    Sequence StartingShashka();

    // --- buttons and scene controls --------------------------------------------------------------------
    void PauseGame();
    void ResumeGame();
    void DisableMobileControls();
    void EnableMobileControls();
    void LoadNextLevel();
    void Restart();
    void GoToMainMenu();
    void RateUs();

    // --- the level manager -----------------------------------------------------------------------------
    void RayOnInteractableObject();
    void RayNotOnInteractableObject();
    void LevelComplete();
    void LevelFailed(int failedHow);

    Sequence Loading();
    Sequence GameFinishLoading();

    void onStart() override;
    // Losing the window's focus (or the app going to the background) pauses a running level as the pause
    // button does; coming back leaves it paused for the player to resume.
    void onAppPause(bool paused) override;
    // After the frame's updates: hides what would draw over an open panel (and brings it back after).
    void onLateUpdate() override;
    static void reflect(ClassBuilder<UIController>& c);

  private:
    Sequence leaveForMenu(float loadingSeconds);
    void playButtonPress();
    void setCarCameraListener(bool on);
    void logProgression(const char* action);
    GameObject* levelManagerObject() const;
    PanelCover::Panel openPanel() const;
    // The pause panel is open (not closing), or an end panel or the loading overlay is up.
    bool pausedOrOver() const;
    // What the intro's START leaves: the opening's panels shut, the controls on, the countdown running.
    void enterPlay();

    // Gives the cover the cutscene's canvases, which draw their captions and lines over the black fade.
    void keepStoryShowing();

    PanelCover cover_;
    // Whether the touch controls are meant to be on (the level is in play), whatever a pause did to them.
    bool controlsOn_ = true;
};

}  // namespace hp
