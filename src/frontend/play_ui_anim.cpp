/*
 * Toggles one UI element, at once or after its own delay, through the operation name registered in
 * reflect.
 */
#include "frontend/play_ui_anim.h"

#include "platform/ui/ui_tweens.h"

namespace hp {

void PlayUIAnim::PlayAnim() {
    ui::toggle(gameObject());
}

void PlayUIAnim::schedulePlayAnim() {
    invokeLater("PlayAnim", delay);
}

void PlayUIAnim::reflect(ClassBuilder<PlayUIAnim>& c) {
    c.field("delay", &PlayUIAnim::delay).op("PlayAnim", &PlayUIAnim::PlayAnim);
}

}  // namespace hp
