// Position, rotation and scale of an object, local to its parent. World values are derived on demand.
#pragma once

#include <cstdint>

#include "platform/core/math.h"

namespace hp {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 e) { setLocalRotation(Quat::euler(e)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
    void setPositionAndRotation(Vec3 p, Quat q);

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    Mat4 localToWorld() const;
    Mat4 worldToLocal() const { return localToWorld().inverse(); }
    Vec3 transformPoint(Vec3 p) const { return localToWorld().transformPoint(p); }
    Vec3 inverseTransformPoint(Vec3 p) const;
    Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(Vec3 d) const { return rotation().conjugate() * d; }

    // Moves in world space (or in local axes when `local` is true).
    void translate(Vec3 delta, bool local = false);
    // Rotates by Euler degrees about the local axes (or world axes when `local` is false).
    void rotate(Vec3 eulerDegrees, bool local = true);
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    void lookAt(Vec3 target, Vec3 up = Vec3::up());

    // Changes whenever this transform or any ancestor changes: modules compare it to sync their copies.
    std::uint64_t changeCount() const;
    // Called by the hierarchy when the parent changes.
    void markDirty();
    // From now on a change of this transform or of any it hangs under (now or after a change of parent)
    // also moves the engine's count of watched changes (Engine::watchedTransformChanges): a module that
    // copies hundreds of still transforms learns from that one count that none of them moved. Never
    // undone; a watch that outlives its reason only costs a count now and then.
    void watch();

  private:
    const Transform* parentTransform() const;
    void changed();
    // The owner (the way to the parent) and the change count first: changeCount() reads only these.
    GameObject* owner_;
    std::uint64_t ownChanges_ = 1;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    // Set on a watched transform and on every transform above it.
    bool watched_ = false;
};

}  // namespace hp
