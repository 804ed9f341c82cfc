// The state of one level run: the objective count, the countdown, the catches, and the two ends of the
// level, which it hands to the HUD controller's panels. One per level, on the object "GameManager",
// together with the objective event hub, the cutscene manager and the audio source for its one-shots.
#pragma once

#include <string>

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class Engine;
class UIController;
class CustomEventsScript;

class GameManager : public Script {
  public:
    Ref<GameObject> minimapCam;      // switched off when either end of the level begins
    Ref<GameObject> player;          // its controller's touch layer is reset and disabled at the end
    Ref<UIController> uicontroller;  // the HUD; its timer_UI holds the countdown text
    int enemiesDefeated = 0;
    int levelEnemies = 0;  // EnemyKilled count that completes a kill-count level
    bool allKilledComplete = false;
    int graphicsQuality = 1;  // copy of the stored "Graphics" choice
    int noOfObjectivesInLevel = 3;
    int noOfObjectivesDone = 0;
    int noOfObjectivesForCertainEvents = 999;
    bool isTimedLevel = true;
    float totalLevelTime = 300;
    float currentTimeValue = 0;    // seconds left
    bool gameEnded = false;        // a failure has begun: later catches and time-outs are ignored
    bool gameStarted = false;      // the countdown runs
    bool checkOnInteract = false;  // the aim sound already played for this aim
    // The completion has begun (last objective, or the kill count) and its panel is not up yet. A catch
    // or a failed objective in this delay still fails the level; the countdown no longer can.
    bool levelCompleting = false;
    // The completion panel is up: the run is won, and nothing reported later changes that.
    bool levelCompleted = false;

    // --- the level's controls and event lists --------------------------------------------------------
    void LevelStarted();
    void StartTimeUI();
    void StopTimeUI();
    void StartTimeAgain();
    void TimeOver();
    void AnotherObjectiveDone();
    void EnemyKilled();
    void CheckObjectives();
    void ObjectiveFailed();

    // --- reports from the player and the threats -----------------------------------------------------
    void RayOnInteractableObject();
    void RayNotOnInteractableObject();
    void OnItemEquipped(std::string tagName);
    void GotCaught();
    void GotCaughtSpecial();

    // --- the two ends --------------------------------------------------------------------------------
    void LevelComplete_Direct(int delay);
    // Does not look at or set gameEnded: its callers do.
    void LevelFailed_Direct(float delay, int failedHow);
    Sequence LevelComplete(int delay);
    Sequence LevelFailed(float delay, int failedHow);

    // The countdown text of currentTimeValue ("5:00").
    std::string getFormattedTime() const;

    void onStart() override;
    void onUpdate() override;

    static void reflect(ClassBuilder<GameManager>& c);

  private:
    void playOneShot(std::string_view clip);
    void setTimerText(const std::string& text);
    CustomEventsScript* hub() const;
    void hideHudExcept(std::string_view keptPanel);
    // A failure may still begin: none has, and the completion panel is not up.
    bool canFail() const { return !gameEnded && !levelCompleted; }
    // A failure during the completion delay: the completion is called off before the failure begins.
    void abandonCompletion();
};

// The level's game manager: the GameManager on the active object "GameManager", or none (a menu scene,
// a test world without one).
GameManager* gameManagerOf(const Engine& engine);

}  // namespace hp
