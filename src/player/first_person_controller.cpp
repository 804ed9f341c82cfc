#include "player/first_person_controller.h"

#include "platform/audio/audio_source.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/touch_pad.h"
#include "player/head_bob.h"
#include "props/grim_player_health.h"

namespace hp {

void FirstPersonController::SetRunButton(bool val) {
    runButtonPressed = val;
    m_IsWalking = !val;
}

float FirstPersonController::currentSpeed() const {
    if (!m_IsWalking && m_CanRun) return m_RunSpeed;
    return m_WalkSpeed;
}

CharacterController* FirstPersonController::mover() const {
    return m_CharacterController.get();
}

void FirstPersonController::onStart() {}
void FirstPersonController::onUpdate() {}
void FirstPersonController::onLateUpdate() {}
void FirstPersonController::onPhysicsStep() {}
void FirstPersonController::onMoverHit(const MoverHit&) {}
void FirstPersonController::onTriggerStay(Collider&) {}
void FirstPersonController::onTriggerLeave(Collider&) {}

void FirstPersonController::reflect(ClassBuilder<FirstPersonController>& c) {
    c.field("tc", &FirstPersonController::tc).op("SetRunButton", &FirstPersonController::SetRunButton);
}

}  // namespace hp
