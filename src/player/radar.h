// The minimap: its camera follows the player from above without turning, the radar gives tracked
// objects blips on the "Radar" layer, and an object beyond the radar's radius shows a blip pinned to
// the rim in its direction instead. `Player` is a plain keyboard mover for trying a radar scene.
#pragma once

#include <vector>

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class miniCameraScript : public Script {
  public:
    Ref<GameObject> MiniMapTarget;

    void onLateUpdate() override;

    static void reflect(ClassBuilder<miniCameraScript>& c) {
        c.field("MiniMapTarget", &miniCameraScript::MiniMapTarget);
    }
};

class Radar : public Script {
  public:
    std::vector<Ref<GameObject>> trackedObjects;
    std::vector<Ref<GameObject>> radarObjects;   // inner blips, one per tracked object
    Ref<GameObject> radarPrefab;                 // the blip, with a child "radarSprite"
    std::vector<Ref<GameObject>> borderObjects;  // rim blips, one per tracked object
    float switchDistance = 0;
    Ref<GameObject> helpTransform;

    void onStart() override;
    void onPhysicsStep() override;

    static void reflect(ClassBuilder<Radar>& c);
};

class Player : public Script {
  public:
    float movementSpeed = 10;
    float turningSpeed = 60;

    void onUpdate() override;

    static void reflect(ClassBuilder<Player>& c) {
        c.field("movementSpeed", &Player::movementSpeed).field("turningSpeed", &Player::turningSpeed);
    }
};

}  // namespace hp
