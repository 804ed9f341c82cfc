// What physics callbacks and queries hand to scripts.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace hp {

class Collider;
class Rigidbody;
class GameObject;

struct ContactPoint {
    Vec3 point;
    Vec3 normal;  // points toward the object told about the collision
    float separation = 0;
};

// Given to onCollisionEnter on both sides: the other side and where they touch.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the other side's rigid body, if any
    std::vector<ContactPoint> contacts;
    Vec3 relativeVelocity;  // the other side's velocity minus ours, at impact
};

// Given to onMoverHit on the mover's object for each surface a move touched.
struct MoverHit {
    Collider* collider = nullptr;  // what the mover hit
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;  // the hit collider's rigid body, if any
    class CharacterController* controller = nullptr;
    Vec3 point;
    Vec3 normal;
    Vec3 moveDirection;
    float moveLength = 0;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    // The object that owns the hit: the rigid body's object if there is one, else the collider's.
    GameObject* gameObject = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

}  // namespace hp
