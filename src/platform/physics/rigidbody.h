// A rigid body: makes its object's collider simulated (or, when kinematic, moved by the game and
// pushing what it meets). Settings may change at any time; the physics system applies them each step.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/physics/backend/types.h"

namespace hp {

class PhysicsSystem;

enum class ForceMode {
    Force = 0,           // newtons, over the next step
    Acceleration = 1,    // metres per second squared, over the next step, whatever the mass
    Impulse = 2,         // newton seconds, at once
    VelocityChange = 3,  // metres per second, at once, whatever the mass
};

class Rigidbody : public Component {
  public:
    // --- settable from scenes ------------------------------------------------------------------------
    float mass = 1.0f;
    float drag = 0.0f;  // linear slow-down per second
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;

    static void reflect(ClassBuilder<Rigidbody>& c);

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second
    void setAngularVelocity(Vec3 v);

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    // Moves the body to `position` at the next physics step (kinematic bodies sweep there and push).
    void movePosition(Vec3 position);
    void moveRotation(Quat rotation);
    bool isSleeping() const;
    void wakeUp();

    void onEnable() override;
    void onDisable() override;
    void onRemove() override;

  private:
    friend class PhysicsSystem;
    physics::BodyId primaryBody() const;
    PhysicsSystem* system() const;

    physics::BodyId body_;  // the backend body of the collider this rigid body drives
    Vec3 storedVelocity_;   // kept while there is no body
    Vec3 storedAngularVelocity_;
    bool hasMoveTarget_ = false;
    Vec3 movePosition_;
    bool hasRotationTarget_ = false;
    Quat moveRotation_;
};

}  // namespace hp
