// The first-person look: turns the character about the vertical axis and the camera about its own
// horizontal axis by two look deltas, with an optional pitch clamp and smoothing. A plain settings
// object held by the character controller (its `m_MouseLook`).
#pragma once

#include "platform/core/math.h"
#include "player/record_codec.h"

namespace hp {

class Input;
class Transform;

class MouseLook {
  public:
    float XSensitivity = 2;
    float YSensitivity = 2;
    bool clampVerticalRotation = true;
    float MinimumX = -90;
    float MaximumX = 90;
    bool smooth = false;
    float smoothTime = 5;
    bool lockCursor = false;

    // Target rotations (local) of the character and of the camera.
    Quat m_CharacterTargetRot;
    Quat m_CameraTargetRot;

    void Init(const Transform& character, const Transform& camera);
    // Turns by a look delta that is already scaled as it should be (yaw by delta.x, pitch by -delta.y).
    void LookRotation(Transform& character, Transform& camera, Vec2 delta, float frameTime);
    // Only with `lockCursor`: Escape released unlocks; a click locks again.
    void UpdateCursorLock(Input& input);
    bool cursorLocked() const { return m_cursorIsLocked; }

    // Holds the pitch of a rotation about the X axis between MinimumX and MaximumX.
    Quat ClampRotationAroundXAxis(Quat q) const;

    template <class V>
    static void members(V& v) {
        v("XSensitivity", &MouseLook::XSensitivity);
        v("YSensitivity", &MouseLook::YSensitivity);
        v("clampVerticalRotation", &MouseLook::clampVerticalRotation);
        v("MinimumX", &MouseLook::MinimumX);
        v("MaximumX", &MouseLook::MaximumX);
        v("smooth", &MouseLook::smooth);
        v("smoothTime", &MouseLook::smoothTime);
        v("lockCursor", &MouseLook::lockCursor);
    }

  private:
    bool m_cursorIsLocked = true;
};

template <>
struct Codec<MouseLook> : RecordCodec<MouseLook> {
    static std::string name() { return "MouseLook"; }
};

}  // namespace hp
