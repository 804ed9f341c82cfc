/*
 * The rotation captured in onStart is the goal of every later slerp, and the clamped step keeps a
 * long frame from overshooting it.
 */
#include "player/head_bob.h"

#include "platform/core/engine.h"

namespace hp {

void Grim_HeadBob::onStart() {
    restRotation_ = transform().localRotation();
}

void Grim_HeadBob::onUpdate() {
    if (settleSpeed <= 0) return;
    Transform& tr = transform();
    tr.setLocalRotation(
        slerp(tr.localRotation(), restRotation_, clamp01(settleSpeed * engine().time().deltaTime)));
}

}  // namespace hp
