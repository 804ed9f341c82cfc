// The first-person hands: the sway that trails the view, the kickback that settles back to rest, the
// clean or bloody arms, and meshes shown only while an animation plays.
#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class SkinnedMeshRenderer;

class SwayWeapon : public Script {
  public:
    float amount = 0.02f;
    float maxAmount = 0.03f;
    float Smooth = 3;
    float SmoothRotation = 2;
    float tiltAngle = 25;
    Vec3 def;  // the rest position, taken when the component starts

    void onStart() override;
    void onUpdate() override;

    static void reflect(ClassBuilder<SwayWeapon>& c);
};

class Grim_StabilizeKickback : public Script {
  public:
    float returnSpeed = 2;
    Ref<GameObject> myTransform;

    void onLateUpdate() override;

    static void reflect(ClassBuilder<Grim_StabilizeKickback>& c) {
        c.field("returnSpeed", &Grim_StabilizeKickback::returnSpeed)
            .field("myTransform", &Grim_StabilizeKickback::myTransform);
    }
};

class Grim_ArmsSelector : public Script {
  public:
    std::vector<Ref<SkinnedMeshRenderer>> ArmsMesh;
    bool Normal = false;
    bool Bloody = false;
    std::string normalMaterial;
    std::string bloodyMaterial;

    void onStart() override;

    static void reflect(ClassBuilder<Grim_ArmsSelector>& c);
};

class Grim_DisableDummyMesh : public Script {
  public:
    Ref<GameObject> Anims;  // carries the animation component

    void onUpdate() override;

    static void reflect(ClassBuilder<Grim_DisableDummyMesh>& c) {
        c.field("Anims", &Grim_DisableDummyMesh::Anims);
    }
};

}  // namespace hp
