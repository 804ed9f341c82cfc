// Small dressing behaviours: a turning fan, an object circling a target, a timed self-removal, a clip's
// playback speed, and an object that switches itself off at level start.
#pragma once

#include <string>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

// Turns its object about its own axes by rotationSpeed degrees per second (x, y, z).
class fanRotate : public Script {
  public:
    Vec3 rotationSpeed{0, 0, 0};

    void onUpdate() override;
    static void reflect(ClassBuilder<fanRotate>& c);
};

// Circles its object around TargetPos about the world's vertical axis, turning its facing with it.
class CamRotat : public Script {
  public:
    float Speed = 7.5f;  // degrees per second
    Ref<GameObject> TargetPos;

    void onUpdate() override;
    static void reflect(ClassBuilder<CamRotat>& c);
};

// Removes its object destroyAfter seconds (game time) after it starts.
class DestroyAfter : public Script {
  public:
    float destroyAfter = 15;

    void onStart() override;
    static void reflect(ClassBuilder<DestroyAfter>& c);
};

// Gives the clip clipName of the Animation on its object the playback speed `speed`.
class animSpeed : public Script {
  public:
    float speed = 0.2f;
    std::string clipName;

    void onStart() override;
    static void reflect(ClassBuilder<animSpeed>& c);
};

// Sets its object's active flag at start; in practice it hides the object when `active` is false.
class setActiveOnAwake : public Script {
  public:
    bool active = false;

    void onStart() override;
    static void reflect(ClassBuilder<setActiveOnAwake>& c);
};

}  // namespace hp
