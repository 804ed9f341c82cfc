/*
 * Mouse movement is accumulated in two target rotations, yaw for the character and pitch for the
 * camera, and the transforms are then set to them or eased towards them. Init() has to run first,
 * so that the targets start from the current pose.
 */
#include "player/mouse_look.h"

#include <cmath>

#include "platform/core/transform.h"
#include "platform/input/input.h"

namespace hp {

void MouseLook::Init(const Transform& character, const Transform& camera) {
    m_CharacterTargetRot = character.localRotation();
    m_CameraTargetRot = camera.localRotation();
}

void MouseLook::LookRotation(Transform& character, Transform& camera, Vec2 delta, float frameTime) {
    m_CharacterTargetRot = m_CharacterTargetRot * Quat::euler(0, delta.x, 0);
    m_CameraTargetRot = m_CameraTargetRot * Quat::euler(-delta.y, 0, 0);
    // The limit applies to the stored target, so movement beyond it is not saved up and reversing
    // the mouse responds at once.
    if (clampVerticalRotation) m_CameraTargetRot = ClampRotationAroundXAxis(m_CameraTargetRot);
    if (smooth) {
        const float t = clamp01(smoothTime * frameTime);
        character.setLocalRotation(slerp(character.localRotation(), m_CharacterTargetRot, t));
        camera.setLocalRotation(slerp(camera.localRotation(), m_CameraTargetRot, t));
    } else {
        character.setLocalRotation(m_CharacterTargetRot);
        camera.setLocalRotation(m_CameraTargetRot);
    }
}

void MouseLook::UpdateCursorLock(Input& input) {
    if (!lockCursor) return;
    if (input.getKeyUp("Escape"))
        m_cursorIsLocked = false;
    else if (input.pointerWentDown())
        m_cursorIsLocked = true;
    // The state is passed on at every call, even when neither input changed it.
    input.setPointerLocked(m_cursorIsLocked);
    input.setPointerVisible(!m_cursorIsLocked);
}

Quat MouseLook::ClampRotationAroundXAxis(Quat q) const {
    // The pitch of a rotation about X: x / w = tan(angle / 2).
    if (std::fabs(q.w) < 1e-9f) return q;
    const float angle = 2.0f * kRadToDeg * std::atan(q.x / q.w);
    // Within the limits the rotation is left exactly as it is, so that looking still drifts nothing.
    if (angle >= MinimumX && angle <= MaximumX) return q;
    // Dividing by w makes x the tangent of half the pitch, so it can be replaced directly. With a
    // limit of 90, a pitch of 100 gives x = tan(45°) = 1, and normalizing restores unit length.
    Quat c{q.x / q.w, q.y / q.w, q.z / q.w, 1};
    c.x = std::tan(0.5f * kDegToRad * std::clamp(angle, MinimumX, MaximumX));
    return c.normalized();
}

}  // namespace hp
