// Moves the player: walks and runs on the movement pad, turns the view with the look axes (the aim pad
// while aiming a throw), follows the ground, jumps, climbs ladders, plays footsteps on a step cycle with
// a head bob, and measures falls for falling damage and the landing tilt. The HUD's run button switches
// between walking and running through SetRunButton; the ground under the player and the stamina decide
// whether running is allowed at all (CanRun).
#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"
#include "player/bob_curves.h"
#include "player/mouse_look.h"

namespace hp {

class AudioSource;
class Camera;
class CharacterController;
class Rigidbody;
class TouchPad;
class TouchControls;
class Grim_HeadBob;
class Grim_PlayerHealth;

class FirstPersonController : public Script {
  public:
    // --- walking and running ----------------------------------------------------------------------------
    bool m_IsWalking = true;  // set only by SetRunButton
    float m_WalkSpeed = 5;
    float m_RunSpeed = 10;
    float m_RunstepLenghten = 0.7f;
    float m_JumpSpeed = 5;
    float m_StickToGroundForce = 10;
    float m_GravityMultiplier = 2;
    bool isRunning = false;
    bool m_CanRun = false;  // starts false: the ground under the player allows running
    bool runButtonPressed = false;

    // --- ladders ----------------------------------------------------------------------------------------
    float climbSpeed = 3.0f;
    float climbRate = 0.5f;
    float climbDownThreshold = -0.4f;
    bool m_onLadder = false;
    bool useLadder = true;
    Vec3 climbDirection = Vec3::up();
    Vec3 lateralMove = Vec3::zero();
    Vec3 ladderMovement = Vec3::zero();
    Ref<GameObject> LadderObject;
    float CamRot = 0;
    float playTime = 0;

    // --- look, camera and bob ---------------------------------------------------------------------------
    MouseLook m_MouseLook;
    bool m_UseHeadBob = true;
    HeadBobCurve m_HeadBob;
    LandingDip m_JumpBob;
    float m_StepInterval = 5;
    Ref<Camera> m_Camera;
    Vec3 m_OriginalCameraPosition;

    // --- sounds -----------------------------------------------------------------------------------------
    std::vector<std::string> m_FootstepSounds;
    std::vector<std::string> m_LadderSounds;
    float footstep_volume = 1;
    float jump_land_volume = 1;
    std::string m_JumpSound;
    std::string m_LandSound;
    Ref<AudioSource> m_AudioSource;

    // --- movement state ---------------------------------------------------------------------------------
    bool m_Jump = false;
    bool m_Jumping = false;
    bool m_PreviouslyGrounded = false;
    Vec2 m_Input;
    Vec3 m_MoveDir = Vec3::zero();
    unsigned m_CollisionFlags = 0;
    float m_StepCycle = 0;
    float m_NextStep = 0;

    // --- falls ------------------------------------------------------------------------------------------
    float fallDistance = 0;
    float highestPoint = 0;
    bool falling = false;
    bool applyDam = true;
    float normalFDTreshold = 5.0f;
    float fallingDamageThreshold = 5.0f;
    float fallDamageMultiplier = 2;
    Vec3 currentPosition;
    Vec3 lastPosition;
    Ref<Grim_PlayerHealth> healthScript;
    Ref<GameObject> fallEffect;      // tilted on landing
    Ref<GameObject> fallEffectItem;  // tilted on landing, toward the same end rotation
    Ref<Grim_HeadBob> hbScript;

    Ref<Rigidbody> rigbody;
    // The movement pad's controller of the touch-control layer (reset, release, enable, disable-all).
    Ref<TouchPad> tc;

    // --- operations -------------------------------------------------------------------------------------
    // The run button's pointer down (true) and up (false).
    void SetRunButton(bool val);
    bool CanRun() const { return m_CanRun; }
    void CanRun(bool value) { m_CanRun = value; }
    // Damage of a fall: height × multiplier, rounded to the nearest whole number (halves to even).
    static float FallingDamage(float fallDistance, float multiplier);
    // The speed this physics step moves at (walking, running, or walking because running is refused).
    float currentSpeed() const;
    CharacterController* mover() const;
    // The mover went somewhere in its last move.
    bool moving() const;

    void onStart() override;
    void onUpdate() override;
    void onLateUpdate() override;
    void onPhysicsStep() override;
    void onMoverHit(const MoverHit& hit) override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerLeave(Collider& other) override;

    static void reflect(ClassBuilder<FirstPersonController>& c);

  private:
    void updateFalls(bool grounded);
    void applyFallingDamage();
    Sequence landingTilt(Vec3 angles, float duration);
    void rotateView();
    Vec2 lookDelta() const;
    float padAxis(const char* name) const;
    void readInput(float& speed);
    void progressStepCycle(float speed, float stepTime);
    void playFootstepAudio();
    void playLandingSound();
    void playJumpSound();
    void updateCameraPosition(float speed, float stepTime);
    float strideFactor() const;
    TouchControls* touchControls() const;
    Camera* findMainCamera() const;
    void updateLadder();
    bool isLadder(const Collider& other) const;

    Ref<CharacterController> m_CharacterController;
    // The mover's velocity when the current move began: a hit during the move pushes with it.
    Vec3 pushVelocity_;
};

}  // namespace hp
