/*
 * Eases a sideways and rolling lean toward a requested amount: Lean stores the clamped request,
 * and onUpdate moves toward it and writes the transform.
 */
#include "player/grim_peak.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace hp {

void Grim_Peak::Lean(float amount) {
    lean = std::clamp(amount, -1.0f, 1.0f);
}

void Grim_Peak::onUpdate() {
    Transform& t = transform();
    if (!placed_) {
        baseX_ = t.localPosition().x;
        placed_ = true;
    }
    const float before = current;
    current = moveTowards(current, lean, leanSpeed * engine().time().deltaTime);
    if (current == before) return;
    Vec3 p = t.localPosition();
    // The offset is added to the stored rest position, so it can't build up: with the default
    // settings, current 0.5 gives baseX_ + 0.2 and a roll of -7.5 degrees.
    p.x = baseX_ + current * leanOffset;
    t.setLocalPosition(p);
    Vec3 e = t.localEulerAngles();
    e.z = -current * leanAngle;
    t.setLocalEulerAngles(e);
}

void Grim_Peak::reflect(ClassBuilder<Grim_Peak>& c) {
    c.field("leanAngle", &Grim_Peak::leanAngle)
        .field("leanOffset", &Grim_Peak::leanOffset)
        .field("leanSpeed", &Grim_Peak::leanSpeed)
        .field("lean", &Grim_Peak::lean)
        .field("current", &Grim_Peak::current)
        .op("Lean", &Grim_Peak::Lean);
}

}  // namespace hp
