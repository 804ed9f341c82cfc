/*
 * Two scripts that drive components on their own object. One polls the level manager each frame
 * and rewrites its text only when the counts change. The other is started by Show, which fills a
 * countdown that onUpdate runs down and turns into the group's alpha.
 */
#include "level/hud_feedback.h"

#include <algorithm>

#include "common/names.h"
#include "level/game_manager.h"
#include "platform/core/engine.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_text.h"

namespace hp {

// ---- ObjectiveLine -------------------------------------------------------------------------------------

std::string ObjectiveLine::textFor(const std::string& prefix, int done, int total) {
    // The count is held between 0 and the total: 4 done of 3 reads "3 / 3", and a negative total
    // reads "0 / 0".
    return prefix + " " + std::to_string(std::clamp(done, 0, std::max(total, 0))) + " / " +
           std::to_string(std::max(total, 0));
}

void ObjectiveLine::onStart() {
    manager_ = Ref<GameObject>(engine().find(names::kGameManager));
}

void ObjectiveLine::onUpdate() {
    GameObject* o = manager_.get();
    GameManager* gm = o ? o->getComponent<GameManager>() : nullptr;
    UiText* text = gameObject().getComponent<UiText>();
    if (!gm || !text) return;
    // Both shown counts start at -1, so a first count of 0 is still written. A later change of
    // prefix alone does not refresh the line.
    if (gm->noOfObjectivesDone == shownDone_ && gm->noOfObjectivesInLevel == shownTotal_) return;
    shownDone_ = gm->noOfObjectivesDone;
    shownTotal_ = gm->noOfObjectivesInLevel;
    text->text = textFor(prefix, shownDone_, shownTotal_);
}

// ---- PickupToast ---------------------------------------------------------------------------------------

void PickupToast::onStart() {
    // A Show that came before onStart has already filled left_, and its toast must stay visible.
    if (left_ <= 0) setAlpha(0);
}

void PickupToast::setAlpha(float a) {
    if (auto* group = gameObject().getComponent<CanvasGroup>()) group->setAlpha(a);
}

void PickupToast::Show(std::string text) {
    if (auto* t = gameObject().getComponent<UiText>()) t->text = std::move(text);
    left_ = std::max(showSeconds, 0.0f) + std::max(fadeSeconds, 0.0f);
    setAlpha(1);
}

void PickupToast::onUpdate() {
    if (left_ <= 0) return;
    left_ -= engine().time().deltaTime;
    const float fade = std::max(fadeSeconds, 1e-3f);
    // With the defaults left_ starts at 2.0, so alpha stays 1 until 0.4 s remain and is 0.5 at 0.2
    // s. The floor on fade avoids dividing by zero when fadeSeconds is 0.
    setAlpha(left_ <= 0 ? 0.0f : std::min(1.0f, left_ / fade));
}

void PickupToast::reflect(ClassBuilder<PickupToast>& c) {
    c.field("showSeconds", &PickupToast::showSeconds)
        .field("fadeSeconds", &PickupToast::fadeSeconds)
        .op("Show", &PickupToast::Show);
}

}  // namespace hp
