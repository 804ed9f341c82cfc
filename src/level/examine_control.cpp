/*
 * Shows, hides and labels one HUD button from the player's view state. Each frame the raycast
 * manager's shared flags and the level's end flags are read, and the ray's current target is
 * tested for a close-up model. The button object and its text are touched only when they differ
 * from what is wanted.
 */
#include "level/examine_control.h"

#include "level/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_text.h"
#include "player/grim_interact_object.h"
#include "player/grim_raycast_manager.h"

namespace hp {

void ExamineControl::onStart() {
    ray_ = Ref<Grim_RaycastManager>(engine().findComponent<Grim_RaycastManager>());
}

void ExamineControl::onUpdate() {
    GameObject* b = button.get();
    if (!b) return;
    const bool open = Grim_RaycastManager::ExaminingObject;
    const bool otherView = Grim_RaycastManager::ReadingPaper || Grim_RaycastManager::UsingSecurityCam;
    // An open close-up needs no target under the ray: the button stays up so that the view can be
    // closed.
    const bool show = !levelOver() && !otherView && (open || closeUpInView());
    if (b->activeSelf() != show) b->setActive(show);
    if (!show) return;
    if (GameObject* l = label.get())
        if (auto* text = l->getComponent<UiText>()) {
            const std::string& wanted = open ? closeText : openText;
            if (text->text != wanted) text->SetText(wanted);
        }
}

// What "Fire2" would open now: the ray is on an examinable that has a close-up model.
bool ExamineControl::closeUpInView() const {
    const Grim_RaycastManager* ray = ray_.get();
    if (!ray || !ray->OnTagExamine) return false;
    const GameObject* item = ray->RaycastedExamineObj.get();
    const auto* interact = item ? item->getComponent<Grim_InteractObject>() : nullptr;
    return interact && interact->ExaminableObject.get();
}

bool ExamineControl::levelOver() const {
    const GameManager* gm = gameManagerOf(engine());
    // Without a game manager the level counts as still running.
    return gm && (gm->gameEnded || gm->levelCompleting);
}

void ExamineControl::reflect(ClassBuilder<ExamineControl>& c) {
    c.field("button", &ExamineControl::button)
        .field("label", &ExamineControl::label)
        .field("openText", &ExamineControl::openText)
        .field("closeText", &ExamineControl::closeText);
}

}  // namespace hp
