/*
 * Runs a level from its countdown to its end. Reports of objectives, kills and captures arrive as
 * separate calls and lead to one of two delayed sequences, completion or failure, which finally
 * ask the UI controller for the panel. levelCompleting marks the wait before completion,
 * levelCompleted its end, and gameEnded a failure. A capture or a failed objective can still
 * cancel a waiting completion, while running out of time cannot.
 */
#include "level/game_manager.h"

#include <vector>

#include "common/names.h"
#include "common/time_text.h"
#include "level/graphics_quality.h"
#include "level/level_progress.h"
#include "level/player_touch_layer.h"
#include "level/ui_controller.h"
#include "objectives/custom_events_script.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/host/services_system.h"
#include "platform/ui/ui_text.h"

namespace hp {

// ---- level start and the countdown ------------------------------------------------------------------

void GameManager::onStart() {
    // The previous scene's objects went when it unloaded, and there is no collector to run: the level
    // starts with nothing of it left to release.
    graphicsQuality = services(*this).prefs().getInt(progress::kGraphics, 1);
    applyGraphicsQuality(engine(), graphicsQuality);
    // Set before the text is made, since getFormattedTime reads this value.
    currentTimeValue = totalLevelTime;
    setTimerText(getFormattedTime());
    // A level without a clock shows none: its countdown never runs and would stand at the full time.
    if (!isTimedLevel)
        if (UIController* ui = uicontroller.get())
            if (GameObject* timer = ui->timer_UI.get()) timer->setActive(false);
}

void GameManager::onUpdate() {
    engine().input().setPointerVisible(true);
    if (!isTimedLevel || !gameStarted) return;
    // With 0.01 s left and a frame of 0.02 s the value becomes -0.01: this frame ends on "0:00",
    // and only the next one takes the other branch and fails the level.
    if (currentTimeValue > 0) {
        currentTimeValue -= engine().time().deltaTime;
        setTimerText(getFormattedTime());
    } else if (canFail() && !levelCompleting) {
        LevelFailed_Direct(2, progress::kTimeRanOut);
        gameEnded = true;
    }
    // The frame that takes the time below zero shows "0:00", never a negative reading.
    if (currentTimeValue < 0) setTimerText("0:00");
}

std::string GameManager::getFormattedTime() const {
    return formatMinutesSeconds(currentTimeValue);
}

void GameManager::setTimerText(const std::string& text) {
    UIController* ui = uicontroller.get();
    if (!ui) return;
    GameObject* timer = ui->timer_UI.get();
    if (!timer) return;
    if (auto* label = timer->getComponentInChildren<UiText>(true)) label->text = text;
}

void GameManager::LevelStarted() {
    gameStarted = true;
}
void GameManager::StartTimeUI() {
    gameStarted = true;
}
// Holds the countdown without losing the time left: onUpdate returns early until gameStarted is
// set again.
void GameManager::StopTimeUI() {
    gameStarted = false;
}
// Only the time scale is restored; whether the countdown runs still depends on gameStarted.
void GameManager::StartTimeAgain() {
    engine().time().timeScale = 1;
}

void GameManager::TimeOver() {
    // Objectives all done in time: running out of it during the completion delay changes nothing.
    if (!canFail() || levelCompleting) return;
    LevelFailed_Direct(2, progress::kTimeRanOut);
    gameEnded = true;
}

// ---- objectives ---------------------------------------------------------------------------------------

void GameManager::AnotherObjectiveDone() {
    noOfObjectivesDone += 1;
    playOneShot(clips::kSuccess);
    // Both tests are equalities on the new count: the hub's list runs first when both match, and a count
    // that goes past the level's objectives does not begin the completion again.
    if (noOfObjectivesDone == noOfObjectivesForCertainEvents)
        if (auto* h = hub()) h->InvokeCertainNumberOfObjectivesCompletedEvents();
    // With three objectives in the level, the third call starts the completion with a two-second
    // delay; a fourth makes the count 4 and does nothing here.
    if (noOfObjectivesDone == noOfObjectivesInLevel) LevelComplete_Direct(2);
}

void GameManager::EnemyKilled() {
    enemiesDefeated += 1;
    CheckObjectives();
}

void GameManager::CheckObjectives() {
    // Kills end the level only where allKilledComplete is set, and only on the exact count.
    if (!allKilledComplete || enemiesDefeated != levelEnemies) return;
    if (gameEnded) {
        engine().log().info("GameManager: the kill count is reached but the level has already failed");
        return;
    }
    levelCompleting = true;
    // Starts the sequence directly, not through LevelComplete_Direct, so the HUD and the minimap
    // camera stay as they are during the one-second wait; the touch layer is switched off by the
    // sequence itself.
    startSequence("LevelComplete", LevelComplete(1));
}

void GameManager::ObjectiveFailed() {
    if (!canFail()) return;
    // Must come before the failure starts, or the pending completion would go on waiting beside it
    // with levelCompleting still set.
    abandonCompletion();
    LevelFailed_Direct(2, progress::kObjectiveFailed);
    gameEnded = true;
    // Stops the countdown as well, so the clock stands still during the delay before the failed
    // panel.
    gameStarted = false;
}

// ---- reports from the player and the threats ----------------------------------------------------------

void GameManager::RayOnInteractableObject() {
    // The tap sounds once per look: the flag stays set while reports keep coming and is cleared by
    // RayNotOnInteractableObject. The UI is told on each report.
    if (!checkOnInteract) {
        playOneShot(clips::kTap);
        checkOnInteract = true;
    }
    if (auto* ui = uicontroller.get()) ui->RayOnInteractableObject();
}

void GameManager::RayNotOnInteractableObject() {
    checkOnInteract = false;
    if (auto* ui = uicontroller.get()) ui->RayNotOnInteractableObject();
}

void GameManager::OnItemEquipped(std::string tagName) {
    playOneShot(clips::kEquip);
    CustomEventsScript* h = hub();
    if (!h) return;
    // The sound plays for whatever was equipped; events are raised only for these tags, and other
    // tags raise none.
    if (tagName == names::kCubeTag || tagName == names::kOtherInteractableTag)
        h->InvokeOtherObjectPickedEvents();
    else if (tagName == names::kLockPickTag)
        h->InvokeLockPickedEvents();
    else if (tagName == names::kKeyTag)
        h->InvokeKeyPickedEvents();
}

void GameManager::GotCaught() {
    if (!canFail()) return;
    abandonCompletion();
    playOneShot(clips::kGong);
    // Five seconds pass before the panel, against two for the other failures.
    LevelFailed_Direct(5, progress::kCaught);
    gameEnded = true;
}

// Differs from GotCaught only in the reason handed on to the UI.
void GameManager::GotCaughtSpecial() {
    if (!canFail()) return;
    abandonCompletion();
    playOneShot(clips::kGong);
    LevelFailed_Direct(5, progress::kCaughtByDetentionWatcher);
    gameEnded = true;
}

// ---- the two ends -------------------------------------------------------------------------------------

void GameManager::hideHudExcept(std::string_view keptPanel) {
    GameObject* root = engine().find(names::kMyUI);
    // The active root is preferred; an inactive one is taken only when there is no other.
    if (!root) root = engine().findIncludingInactive(names::kMyUI);
    if (!root) return;
    std::vector<GameObject*> children;
    // The children are copied first, so the loop below does not walk the live list while objects
    // are being switched off. The kept panel is left as it is, not shown: the UI controller is
    // asked for it after the delay.
    for (auto& child : root->children()) children.push_back(child.get());
    for (GameObject* child : children)
        if (child->name() != keptPanel) child->setActive(false);
}

void GameManager::abandonCompletion() {
    if (!levelCompleting) return;
    levelCompleting = false;
    // The name must match the one given to startSequence in CheckObjectives and
    // LevelComplete_Direct.
    stopSequence("LevelComplete");
    engine().log().info("GameManager: caught before the completion panel came up; the level fails");
}

void GameManager::LevelComplete_Direct(int delay) {
    // Once caught (or failed otherwise) the level cannot be completed.
    if (gameEnded) {
        engine().log().info("GameManager: the last objective came after the level had failed; no completion");
        return;
    }
    // Set at once, not after the delay: from here on running out of time no longer fails the
    // level.
    levelCompleting = true;
    resetAndDisableTouchLayer(player.get());
    hideHudExcept(names::kLevelCompletePanel);
    if (auto* cam = minimapCam.get()) cam->setActive(false);
    startSequence("LevelComplete", LevelComplete(delay));
}

// Neither checks whether the level may still fail nor sets gameEnded; the callers here do both,
// testing canFail first and setting the flag afterwards.
void GameManager::LevelFailed_Direct(float delay, int failedHow) {
    resetAndDisableTouchLayer(player.get());
    hideHudExcept(names::kLevelFailedPanel);
    if (auto* cam = minimapCam.get()) cam->setActive(false);
    startSequence("LevelFailed", LevelFailed(delay, failedHow));
}

Sequence GameManager::LevelComplete(int delay) {
    disableTouchLayer(player.get());
    co_await waitSeconds(static_cast<float>(delay));
    // Second guard beside abandonCompletion: a failure during the wait ends the sequence without a
    // completion panel.
    if (gameEnded) co_return;
    // Both flags change with no wait between them, so a frame sees the level either completing or
    // completed.
    levelCompleting = false;
    levelCompleted = true;
    if (auto* ui = uicontroller.get()) ui->LevelComplete();
}

Sequence GameManager::LevelFailed(float delay, int failedHow) {
    co_await waitSeconds(delay);
    if (!player) engine().time().timeScale = 0;
    if (auto* ui = uicontroller.get()) ui->LevelFailed(failedHow);
}

// ---- helpers -----------------------------------------------------------------------------------------

void GameManager::playOneShot(std::string_view clip) {
    // Without an audio source on this object the clip is silently skipped.
    if (auto* source = gameObject().getComponent<AudioSource>()) source->playOneShot(std::string(clip));
}

// Null on a level whose manager object carries no such script, so callers test the result before
// raising events.
CustomEventsScript* GameManager::hub() const {
    return gameObject().getComponent<CustomEventsScript>();
}

// LevelFailed_Direct is not among the operations; a failure requested by name goes through
// TimeOver, ObjectiveFailed, GotCaught or GotCaughtSpecial, which guard it with canFail.
void GameManager::reflect(ClassBuilder<GameManager>& c) {
    c.field("minimapCam", &GameManager::minimapCam)
        .field("player", &GameManager::player)
        .field("uicontroller", &GameManager::uicontroller)
        .field("enemiesDefeated", &GameManager::enemiesDefeated)
        .field("levelEnemies", &GameManager::levelEnemies)
        .field("allKilledComplete", &GameManager::allKilledComplete)
        .field("graphicsQuality", &GameManager::graphicsQuality)
        .field("noOfObjectivesInLevel", &GameManager::noOfObjectivesInLevel)
        .field("noOfObjectivesDone", &GameManager::noOfObjectivesDone)
        .field("noOfObjectivesForCertainEvents", &GameManager::noOfObjectivesForCertainEvents)
        .field("isTimedLevel", &GameManager::isTimedLevel)
        .field("totalLevelTime", &GameManager::totalLevelTime)
        .field("currentTimeValue", &GameManager::currentTimeValue)
        .field("gameEnded", &GameManager::gameEnded)
        .field("gameStarted", &GameManager::gameStarted)
        .field("checkOnInteract", &GameManager::checkOnInteract)
        .field("levelCompleting", &GameManager::levelCompleting)
        .field("levelCompleted", &GameManager::levelCompleted)
        .op("LevelStarted", &GameManager::LevelStarted)
        .op("StartTimeUI", &GameManager::StartTimeUI)
        .op("StopTimeUI", &GameManager::StopTimeUI)
        .op("StartTimeAgain", &GameManager::StartTimeAgain)
        .op("TimeOver", &GameManager::TimeOver)
        .op("RayOnInteractableObject", &GameManager::RayOnInteractableObject)
        .op("RayNotOnInteractableObject", &GameManager::RayNotOnInteractableObject)
        .op("OnItemEquipped", &GameManager::OnItemEquipped)
        .op("AnotherObjectiveDone", &GameManager::AnotherObjectiveDone)
        .op("EnemyKilled", &GameManager::EnemyKilled)
        .op("CheckObjectives", &GameManager::CheckObjectives)
        .op("ObjectiveFailed", &GameManager::ObjectiveFailed)
        .op("GotCaught", &GameManager::GotCaught)
        .op("GotCaughtSpecial", &GameManager::GotCaughtSpecial)
        .op("LevelComplete_Direct", &GameManager::LevelComplete_Direct);
}

// Looks the object up by name on each call and keeps nothing. The result is null when the object
// or its component is absent, so callers must test it.
GameManager* gameManagerOf(const Engine& engine) {
    GameObject* o = engine.find(names::kGameManager);
    return o ? o->getComponent<GameManager>() : nullptr;
}

}  // namespace hp
