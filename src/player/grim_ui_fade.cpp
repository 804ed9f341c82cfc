/*
 * FadeIn() and FadeOut() only record a direction, and onUpdate applies it to the canvas group
 * found in onStart; without a group the requests have no effect.
 */
#include "player/grim_ui_fade.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas_group.h"

namespace hp {

// The opposite flag has to be cleared as well, since with both set the two alpha steps in onUpdate
// would cancel out.
void Grim_UIFade::FadeIn() {
    TextIn = true;
    TextOut = false;
}

void Grim_UIFade::FadeOut() {
    TextIn = false;
    TextOut = true;
}

void Grim_UIFade::onStart() {
    Canvas_Group = Ref<CanvasGroup>(gameObject().getComponent<CanvasGroup>());
}

void Grim_UIFade::onUpdate() {
    CanvasGroup* group = Canvas_Group.get();
    if (!group) return;
    const float dt = engine().time().deltaTime;
    if (TextIn) group->setAlpha(group->alpha() + dt);
    if (TextOut) group->setAlpha(group->alpha() - dt);
}

void Grim_UIFade::reflect(ClassBuilder<Grim_UIFade>& c) {
    c.field("Canvas_Group", &Grim_UIFade::Canvas_Group)
        .field("TextIn", &Grim_UIFade::TextIn)
        .field("TextOut", &Grim_UIFade::TextOut)
        .op("FadeIn", &Grim_UIFade::FadeIn)
        .op("FadeOut", &Grim_UIFade::FadeOut);
}

}  // namespace hp
