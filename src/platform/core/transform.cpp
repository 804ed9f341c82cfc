/*
 * Stores each object's placement as local values only and works out world values by walking up the
 * parents on every call, so no cached world value can go stale. World setters convert into the
 * parent's space and then go through the local setters, which count the change. Two counts result:
 * one per transform, which changeCount() combines up the chain, and one on the engine that moves
 * only for watched transforms.
 */
#include "platform/core/transform.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace hp {

const Transform* Transform::parentTransform() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

void Transform::changed() {
    ++ownChanges_;
    if (watched_) ++owner_->engine().watchedTransformChanges_;
}

void Transform::markDirty() {
    changed();
    if (!watched_) return;
    // The new parent and those above it take on the watch.
    watched_ = false;
    // The flag is cleared first because watch() stops at the first watched transform, which would
    // be this one, and the new parents would stay unwatched.
    watch();
}

void Transform::watch() {
    // Every transform above a watched one is watched, so the walk ends at the first that already is.
    for (GameObject* o = owner_; o && !o->transform().watched_; o = o->parent())
        o->transform().watched_ = true;
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    changed();
}
void Transform::setLocalRotation(Quat q) {
    // Kept at unit length, since setRotation() uses the conjugate as the inverse and that holds
    // only for unit quaternions.
    localRotation_ = q.normalized();
    changed();
}
void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    changed();
}

Mat4 Transform::localToWorld() const {
    Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
    if (auto* p = parentTransform()) return p->localToWorld() * local;
    return local;
}

Vec3 Transform::position() const {
    if (auto* p = parentTransform()) return p->localToWorld().transformPoint(localPosition_);
    return localPosition_;
}

Quat Transform::rotation() const {
    if (auto* p = parentTransform()) return (p->rotation() * localRotation_).normalized();
    return localRotation_;
}

Vec3 Transform::lossyScale() const {
    // Takes no account of rotation between levels, so below a rotated object with an uneven scale
    // the result is approximate.
    if (auto* p = parentTransform()) return hp::scale(p->lossyScale(), localScale_);
    return localScale_;
}

void Transform::setPosition(Vec3 p) {
    if (auto* parent = parentTransform())
        setLocalPosition(parent->inverseTransformPoint(p));
    else
        setLocalPosition(p);
}

void Transform::setRotation(Quat q) {
    if (auto* parent = parentTransform())
        setLocalRotation(parent->rotation().conjugate() * q);
    else
        setLocalRotation(q);
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

Vec3 Transform::inverseTransformPoint(Vec3 p) const {
    return localToWorld().inverse().transformPoint(p);
}

void Transform::translate(Vec3 delta, bool local) {
    setPosition(position() + (local ? rotation() * delta : delta));
}

void Transform::rotate(Vec3 e, bool local) {
    Quat r = Quat::euler(e);
    if (local)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat r = Quat::axisAngle(axis, degrees);
    Vec3 p = point + r * (position() - point);
    setPosition(p);
    setRotation(r * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    // Nearer than a millionth of a unit there is no usable direction, so the rotation stays as it
    // was.
    if (d.lengthSquared() < 1e-12f) return;
    setRotation(Quat::lookRotation(d, up));
}

// Compare results for difference, not for order: a new parent with fewer changes can lower the
// sum. Own count 3 under a root with count 2 gives 3 + 2 * 1000003 = 2000009.
std::uint64_t Transform::changeCount() const {
    std::uint64_t sum = ownChanges_;
    for (const Transform* p = parentTransform(); p; p = p->parentTransform())
        sum += p->ownChanges_ * 1000003ull;
    return sum;
}

}  // namespace hp
