#include "player/grim_examine_rotation.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace hp {

void Grim_ExamineRotation::onUpdate() {
    const Input& in = engine().input();
    rooty += in.getAxis("Mouse Y") * speedy;
    rootx += in.getAxis("Mouse X") * speedx;
    rooty = std::clamp(rooty, -360.0f, 360.0f);
    // Relative to the eye, not the world: the camera stands still while the view is open, and the model
    // must not show another side because the player happened to face another way.
    if (GameObject* t = target.get())
        t->transform().setRotation(transform().rotation() * Quat::euler(rooty, -rootx, 0));
}

void Grim_ExamineRotation::reflect(ClassBuilder<Grim_ExamineRotation>& c) {
    c.field("target", &Grim_ExamineRotation::target)
        .field("speedy", &Grim_ExamineRotation::speedy)
        .field("speedx", &Grim_ExamineRotation::speedx)
        .field("rootx", &Grim_ExamineRotation::rootx)
        .field("rooty", &Grim_ExamineRotation::rooty);
}

}  // namespace hp
