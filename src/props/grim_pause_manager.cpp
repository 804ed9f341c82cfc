/*
 * Switches the game between paused and running, and decides what Escape does. Pause and Resume can
 * also be called by name, whatever escapePauses says, since that flag guards only the key.
 */
#include "props/grim_pause_manager.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "player/grim_raycast_manager.h"

namespace hp {

void Grim_PauseManager::Pause() {
    GamePaused = true;
    // Stops scaled game time; Resume sets it back to 1, not to an earlier value.
    engine().time().timeScale = 0;
    if (auto* p = pausePanel.get()) p->setActive(true);
    engine().input().setPointerLocked(false);
    engine().input().setPointerVisible(true);
}

void Grim_PauseManager::Resume() {
    GamePaused = false;
    engine().time().timeScale = 1;
    if (auto* p = pausePanel.get()) p->setActive(false);
}

void Grim_PauseManager::onUpdate() {
    if (!engine().input().getKeyDown("Escape")) return;
    // The monitor view takes Escape first and uses it up, so one press never both leaves the view
    // and pauses.
    if (Grim_RaycastManager::UsingSecurityCam) {
        if (auto* ray = engine().findComponent<Grim_RaycastManager>()) ray->CloseCam();
        return;
    }
    if (!escapePauses) return;
    if (GamePaused)
        Resume();
    else
        Pause();
}

void Grim_PauseManager::reflect(ClassBuilder<Grim_PauseManager>& c) {
    c.field("GamePaused", &Grim_PauseManager::GamePaused)
        .field("escapePauses", &Grim_PauseManager::escapePauses)
        .field("pausePanel", &Grim_PauseManager::pausePanel)
        .op("Pause", &Grim_PauseManager::Pause)
        .op("Resume", &Grim_PauseManager::Resume);
}

}  // namespace hp
