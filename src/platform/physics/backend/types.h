// Plain data shared by the physics backend and the engine components. No Bullet types here: the
// backend keeps Bullet inside its .cpp files.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace hp::physics {

// Handle of one collision body in a World. 0 is never a valid body.
struct BodyTag {};
using BodyId = Handle<BodyTag>;
inline constexpr BodyId kNoBody{};

inline constexpr int kLayerCount = 32;
inline constexpr std::uint32_t kAllLayers = 0xffffffffu;
constexpr std::uint32_t layerBit(int layer) {
    return 1u << static_cast<unsigned>(layer & 31);
}

// Static bodies never move by themselves; kinematic bodies are moved by the game (doors, agents, the
// capsule mover); dynamic bodies are simulated.
enum class Motion { Static, Kinematic, Dynamic };

enum class ShapeKind { Box, Sphere, Capsule };

// A collision shape in world units (scale already applied). Capsules run along `axis` (0 = x, 1 = y,
// 2 = z) and `height` is the full length including both caps.
struct Shape {
    ShapeKind kind = ShapeKind::Box;
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};
    float radius = 0.5f;
    float height = 2.0f;
    int axis = 1;

    static Shape box(Vec3 halfExtents) { return {ShapeKind::Box, halfExtents, 0, 0, 1}; }
    static Shape sphere(float radius) { return {ShapeKind::Sphere, {}, radius, 0, 1}; }
    static Shape capsule(float radius, float height, int axis = 1) {
        return {ShapeKind::Capsule, {}, radius, height, axis};
    }
    bool operator==(const Shape&) const = default;
};

struct BodyDesc {
    Motion motion = Motion::Static;
    Shape shape;
    Vec3 position;  // world position of the shape's centre
    Quat rotation;
    float mass = 1.0f;  // dynamic bodies only
    bool trigger = false;
    int layer = 0;
    bool useGravity = true;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    float friction = 0.6f;
    float restitution = 0.0f;
};

// Closest hit of a ray or sphere cast.
struct Hit {
    BodyId body = kNoBody;
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

enum class TriggerPhase { Enter, Stay, Leave };

// How a world answers trigger pairs (see World::setTriggerTest).
enum class TriggerTest { Overlap, ContactManifolds };

// One trigger overlap change between two bodies (at least one of them a trigger).
struct TriggerEvent {
    TriggerPhase phase;
    BodyId a;
    BodyId b;
};

struct ContactPoint {
    Vec3 point;   // on body b
    Vec3 normal;  // on body b, pointing toward body a
    float separation = 0;
};

// A new touching contact between two solid bodies, at least one of them dynamic.
struct ContactEvent {
    BodyId a;
    BodyId b;
    std::vector<ContactPoint> points;
    Vec3 relativeVelocity;  // velocity of a minus velocity of b before the step
};

// Capsule mover settings. The capsule stays upright; `height` is its full length.
struct MoverDesc {
    Vec3 position;  // capsule centre
    float radius = 0.5f;
    float height = 2.0f;
    float stepOffset = 0.3f;
    float slopeLimit = 45.0f;  // degrees
    float skinWidth = 0.01f;
    int layer = 0;
};

enum MoverFlags : unsigned { kMoverNone = 0, kMoverSides = 1, kMoverAbove = 2, kMoverBelow = 4 };

// A surface the mover touched during one move.
struct MoverContact {
    BodyId other = kNoBody;
    Vec3 point;
    Vec3 normal;
    Vec3 moveDirection;
    float moveLength = 0;
};

struct MoveResult {
    unsigned flags = kMoverNone;
    Vec3 moved;  // actual displacement of the capsule
    std::vector<MoverContact> contacts;
};

}  // namespace hp::physics
