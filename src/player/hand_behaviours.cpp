/*
 * Four independent scripts. The sway and the kickback ease a transform towards a goal by a
 * fraction of the remaining distance each frame, the arms selector paints materials once at start,
 * and the last one switches renderers to match an animation's state.
 */
#include "player/hand_behaviours.h"

#include <algorithm>

#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/mesh_renderer.h"

namespace hp {

void SwayWeapon::onStart() {
    def = transform().localPosition();
}

void SwayWeapon::onUpdate() {
    const Input& in = engine().input();
    const float dt = engine().time().deltaTime;
    float mx = in.getAxis("Mouse X");
    float my = in.getAxis("Mouse Y");
    // The offset opposes the mouse, so the hands lag behind the view. With the defaults, an axis
    // value of 1 gives -0.02, and 2 gives -0.04, which is limited to -0.03.
    const float ox = std::clamp(-mx * amount, -maxAmount, maxAmount);
    const float oy = std::clamp(-my * amount, -maxAmount, maxAmount);
    // The goal is built from the rest position rather than the current one, so offsets do not add
    // up and the hands return when the mouse stops.
    const Vec3 goal{def.x + ox, def.y + oy, def.z};
    transform().setLocalPosition(lerp(transform().localPosition(), goal, clamp01(dt * Smooth)));
    mx = in.getAxis("Mouse X");
    my = in.getAxis("Mouse Y");
    const Quat tilt = Quat::euler(my * tiltAngle, 0, mx * tiltAngle);
    transform().setLocalRotation(slerp(transform().localRotation(), tilt, dt * SmoothRotation));
}

void SwayWeapon::reflect(ClassBuilder<SwayWeapon>& c) {
    c.field("amount", &SwayWeapon::amount)
        .field("maxAmount", &SwayWeapon::maxAmount)
        .field("Smooth", &SwayWeapon::Smooth)
        .field("SmoothRotation", &SwayWeapon::SmoothRotation)
        .field("tiltAngle", &SwayWeapon::tiltAngle)
        .field("def", &SwayWeapon::def);
}

void Grim_StabilizeKickback::onLateUpdate() {
    GameObject* t = myTransform.get();
    if (!t) return;
    // At the default speed of 2, a frame of 0.02 seconds removes 4% of the remaining rotation.
    const float k = engine().time().deltaTime * returnSpeed;
    t->transform().setLocalRotation(slerp(t->transform().localRotation(), Quat::identity(), k));
}

void Grim_ArmsSelector::onStart() {
    auto paint = [this](const std::string& material) {
        for (auto& r : ArmsMesh)
            if (auto* mesh = r.get()) mesh->setMaterial(0, material);
    };
    // With neither flag set the clean arms are the default, and Normal is set so that the flags
    // match what is painted.
    if (!Normal && !Bloody) {
        engine().log().info("You must select at least one of the bool! Normal or Bloody!");
        Normal = true;
        paint(normalMaterial);
        return;
    }
    if (!Normal && Bloody) {
        paint(bloodyMaterial);
        return;
    }
    // Normal is certain to be set by this point, so testing Bloody alone separates the clean case
    // from the conflicting one.
    if (!Bloody) {
        paint(normalMaterial);
        return;
    }
    engine().log().info("You must select only one of the bool! Normal or Bloody, not both!");
    Bloody = false;
}

void Grim_ArmsSelector::reflect(ClassBuilder<Grim_ArmsSelector>& c) {
    c.field("ArmsMesh", &Grim_ArmsSelector::ArmsMesh)
        .field("Normal", &Grim_ArmsSelector::Normal)
        .field("Bloody", &Grim_ArmsSelector::Bloody)
        .field("normalMaterial", &Grim_ArmsSelector::normalMaterial)
        .field("bloodyMaterial", &Grim_ArmsSelector::bloodyMaterial);
}

void Grim_DisableDummyMesh::onUpdate() {
    GameObject* a = Anims.get();
    Animation* anim = a ? a->getComponent<Animation>() : nullptr;
    // A missing object or animation component counts as not playing, which hides the meshes.
    const bool playing = anim && anim->isPlaying();
    for (SkinnedMeshRenderer* r : gameObject().getComponentsInChildren<SkinnedMeshRenderer>(true))
        r->setEnabled(playing);
}

}  // namespace hp
