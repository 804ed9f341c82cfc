/*
 * Drives the first-person player: onUpdate settles running, falls, look, landing and ladders per
 * frame, and onPhysicsStep turns the input into a move of the CharacterController, footsteps and a
 * bobbing camera. The two halves meet in shared fields: onUpdate latches m_Jump for the next step
 * on the ground, m_MoveDir carries the velocity from step to step, and m_JumpBob is advanced per
 * frame but read per step. While the ladder triggers keep m_onLadder set, the walking part of the
 * step is skipped and updateLadder moves the player instead. onStart has to run first, since it
 * finds the components and the camera's rest position.
 */
#include "player/first_person_controller.h"

#include <cmath>

#include "common/names.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/ui/touch_pad.h"
#include "player/head_bob.h"
#include "player/throw_button_script.h"
#include "props/grim_player_health.h"

namespace hp {

namespace {
// Below this the mover counts as standing still (resting on the ground leaves float dust).
constexpr float kStillSpeedSquared = 1e-6f;
constexpr float kLandingTiltPitch = 7;
constexpr float kLandingTiltSeconds = 0.15f;
// Scales the asked-for walk velocity into an impulse: 5 units per second push a body with 0.5 for
// each contact.
constexpr float kPushFactor = 0.1f;
// A contact whose normal points up at least this much is ground under the player's feet.
constexpr float kStandingNormalY = 0.7f;
// Rounds halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
float roundHalfToEven(float v) {
    // floor goes down for negatives too, so frac is never negative: -2.5 gives floor -3 and frac
    // 0.5, and since -3 is odd the result is -2.
    const float floor = std::floor(v);
    const float frac = v - floor;
    if (frac > 0.5f) return floor + 1;
    if (frac < 0.5f) return floor;
    return std::fmod(floor, 2.0f) == 0 ? floor : floor + 1;
}
}  // namespace

// Keeps m_IsWalking the opposite of the button, and currentSpeed reads that at the next physics
// step. isRunning is not touched here; onUpdate settles it from the button, the allowance and
// actual movement.
void FirstPersonController::SetRunButton(bool val) {
    runButtonPressed = val;
    m_IsWalking = !val;
}

float FirstPersonController::currentSpeed() const {
    // Never faster than walking on a ladder or in the air, whatever wrote m_CanRun since the frame began.
    if (!m_IsWalking && m_CanRun && !m_onLadder && !falling) return m_RunSpeed;
    return m_WalkSpeed;
}

CharacterController* FirstPersonController::mover() const {
    return m_CharacterController.get();
}

// Judged by the mover's actual velocity, not by input, so pushing against a wall counts as
// standing still. The squared threshold of 1e-6 stands for a speed of 0.001.
bool FirstPersonController::moving() const {
    auto* cc = mover();
    return cc && cc->velocity().lengthSquared() > kStillSpeedSquared;
}

TouchControls* FirstPersonController::touchControls() const {
    if (auto* pad = tc.get())
        if (auto* controls = pad->gameObject().getComponentInParent<TouchControls>()) return controls;
    return engine().findComponent<TouchControls>();
}

float FirstPersonController::padAxis(const char* name) const {
    // Without a touch-control layer in the scene the keyboard axes move the player directly, as the
    // pad would pass them through.
    if (auto* pad = tc.get()) return pad->axis(name);
    return engine().input().getAxis(name);
}

// The player's own first-person camera is the scene's main camera; a level may hold other cameras tagged
// "MainCamera" (the menu-music object), so the player's one is taken first.
Camera* FirstPersonController::findMainCamera() const {
    for (Camera* c : gameObject().getComponentsInChildren<Camera>(true))
        if (c->gameObject().compareTag(names::kMainCameraTag)) return c;
    if (auto* render = engine().system<RenderSystem>())
        if (Camera* c = render->mainCamera()) return c;
    for (GameObject* o : engine().findAllWithTag(names::kMainCameraTag))
        if (auto* c = o->getComponent<Camera>()) return c;
    return gameObject().getComponentInChildren<Camera>(true);
}

// ---- start -------------------------------------------------------------------------------------------

void FirstPersonController::onStart() {
    GameObject& self = gameObject();
    rigbody = Ref<Rigidbody>(self.getComponent<Rigidbody>());
    m_CharacterController = Ref<CharacterController>(self.getComponent<CharacterController>());
    m_AudioSource = Ref<AudioSource>(self.getComponent<AudioSource>());
    hbScript = Ref<Grim_HeadBob>(self.getComponentInChildren<Grim_HeadBob>(true));
    healthScript = Ref<Grim_PlayerHealth>(self.getComponent<Grim_PlayerHealth>());
    m_Camera = Ref<Camera>(findMainCamera());
    Camera* cam = m_Camera.get();
    if (!m_CharacterController)
        engine().log().warn("FirstPersonController: no CharacterController on " + self.name());
    if (cam) {
        // The rest position must be read before the bob first moves the camera: every later bob
        // and dip is measured from it.
        m_OriginalCameraPosition = cam->transform().localPosition();
        m_HeadBob.Setup(m_OriginalCameraPosition, m_StepInterval);
        m_MouseLook.Init(transform(), cam->transform());
    } else {
        engine().log().warn("FirstPersonController: no main camera");
    }
    m_StepCycle = 0;
    // With both at 0 the first movement already passes the mark, so a footstep sounds as soon as
    // the player sets off, unless a landing has moved the mark.
    m_NextStep = 0;
    m_Jumping = false;
    currentPosition = lastPosition = transform().position();
    highestPoint = currentPosition.y;
}

// ---- every frame -------------------------------------------------------------------------------------

void FirstPersonController::onUpdate() {
    CharacterController* cc = mover();
    if (!cc) return;
    const bool grounded = cc->isGrounded();

    // 1. Running allowance.
    if (m_onLadder || falling) m_CanRun = false;
    // Nothing in this method gives m_CanRun back; it only takes it away, so the field has to be
    // set again by whoever grants running.
    if (!m_CanRun) isRunning = false;

    // 2. Falls.
    updateFalls(grounded);

    // 3. Running. The "Run" button (Shift, a gamepad shoulder) works like holding the HUD's run button.
    const Input& in = engine().input();
    if (in.getButtonDown("Run")) SetRunButton(true);
    if (in.getButtonUp("Run")) SetRunButton(false);
    if (moving()) {
        if (runButtonPressed && m_CanRun) isRunning = true;
        if (!runButtonPressed) isRunning = false;
    } else {
        isRunning = false;
    }

    // 4. Look.
    rotateView();

    // 5. Jump request.
    if (!m_Jump && !m_onLadder) m_Jump = engine().input().getButtonDown("Jump");

    // 6. Landing.
    if (!m_PreviouslyGrounded && grounded && !m_onLadder) {
        // Steps 6 and 7 compare grounded with last frame's value, so m_PreviouslyGrounded may only
        // be updated after both.
        m_JumpBob.start();
        playLandingSound();
        m_MoveDir.y = 0;
        // While m_Jumping is set, step 7 leaves m_MoveDir.y alone; without it the first airborne
        // frame of a jump would cancel the upward speed.
        m_Jumping = false;
    }
    // 7. Walking off an edge.
    if (!grounded && !m_Jumping && m_PreviouslyGrounded) m_MoveDir.y = 0;
    // 8. The ground of this step, for the next one.
    m_PreviouslyGrounded = grounded;

    m_JumpBob.advance(engine().time().deltaTime);

    // 9. Ladder.
    if (m_onLadder) {
        if (auto* rb = rigbody.get()) {
            rb->useGravity = false;
            rb->isKinematic = true;
        }
        updateLadder();
    } else {
        LadderObject.reset();
        if (auto* rb = rigbody.get()) {
            rb->useGravity = true;
            rb->isKinematic = true;
        }
    }
}

void FirstPersonController::onLateUpdate() {
    // updateFalls sets currentPosition only in the air, so this keeps the last airborne position
    // for comparing with the next one.
    lastPosition = currentPosition;
}

// highestPoint follows the player up and then stays at the peak, as a frame that neither rises nor
// begins a fall leaves it alone. A jump from height 0 that peaks at 1.2 and lands at -3 gives a
// fallDistance of 4.2. Off a ladder, falling is set from the first airborne frame, rise included,
// so a jump also suspends running.
void FirstPersonController::updateFalls(bool grounded) {
    const Vec3 position = transform().position();
    if (grounded && falling) {
        falling = false;
        fallingDamageThreshold = normalFDTreshold;
        fallDistance = highestPoint - position.y;
        if (fallDistance > normalFDTreshold && applyDam) applyFallingDamage();
        startSequence("LandingTilt", landingTilt({kLandingTiltPitch, engine().random().range(-1.0f, 1.0f), 0},
                                                 kLandingTiltSeconds));
    }
    if (!grounded) {
        currentPosition = position;
        if (auto* hb = hbScript.get()) hb->setEnabled(false);
        if (currentPosition.y > lastPosition.y && !m_onLadder) {
            highestPoint = currentPosition.y;
            falling = true;
        }
        // Reached when the player drops without rising first, as off a ledge: the height of this
        // first airborne frame counts as the peak.
        if (!falling && !m_onLadder) {
            highestPoint = currentPosition.y;
            falling = true;
        }
    }
}

// A distance of 5 with a multiplier of 0.5 makes 2.5 and does 2 damage; 7 makes 3.5 and does 4.
float FirstPersonController::FallingDamage(float distance, float multiplier) {
    return roundHalfToEven(distance * multiplier);
}

void FirstPersonController::applyFallingDamage() {
    if (auto* health = healthScript.get()) health->Damage(FallingDamage(fallDistance, fallDamageMultiplier));
}

Sequence FirstPersonController::landingTilt(Vec3 angles, float duration) {
    GameObject* effect = fallEffect.get();
    GameObject* item = fallEffectItem.get();
    const Quat s = effect ? effect->transform().localRotation() : Quat{};
    const Quat sItem = item ? item->transform().localRotation() : Quat{};
    const Quat e = s * Quat::euler(angles);
    // t runs from 0 to 1 over duration: at 0.15 seconds a frame of 0.03 adds 0.2. A duration of 0
    // or less uses a huge rate instead of dividing by zero, and so ends after about one frame.
    const float rate = duration > 0 ? 1.0f / duration : 1e6f;
    float t = 0;
    while (t < 1) {
        t += engine().time().deltaTime * rate;
        const float k = clamp01(t);
        if (auto* o = fallEffect.get()) o->transform().setLocalRotation(slerp(s, e, k));
        if (auto* o = fallEffectItem.get()) o->transform().setLocalRotation(slerp(sItem, e, k));
        co_await nextFrame();
    }
    if (auto* hb = hbScript.get()) hb->setEnabled(true);
}

// ---- look ----------------------------------------------------------------------------------------------

Vec2 FirstPersonController::lookDelta() const {
    if (ThrowButtonScript::isAiming) {
        // The aim pad's own motion, as it comes.
        if (auto* controls = touchControls()) return {controls->axis("Mouse X"), controls->axis("Mouse Y")};
        return {engine().input().getAxis("Mouse X"), engine().input().getAxis("Mouse Y")};
    }
    const Input& in = engine().input();
    return {in.getAxis("Mouse X") * m_MouseLook.XSensitivity,
            in.getAxis("Mouse Y") * m_MouseLook.YSensitivity};
}

void FirstPersonController::rotateView() {
    Camera* cam = m_Camera.get();
    if (!cam) return;
    m_MouseLook.LookRotation(transform(), cam->transform(), lookDelta(), engine().time().deltaTime);
}

// ---- every physics step ----------------------------------------------------------------------------

void FirstPersonController::readInput(float& speed) {
    m_Input = {padAxis("Horizontal"), padAxis("Vertical")};
    // Keeps the input within the unit circle: (1, 1) has length 1.41 and becomes (0.71, 0.71),
    // while a half push of 0.5 stays as it is.
    if (m_Input.length() > 1) m_Input = m_Input * (1.0f / m_Input.length());
    speed = currentSpeed();
}

void FirstPersonController::onPhysicsStep() {
    CharacterController* cc = mover();
    if (!cc) return;
    const float dt = engine().time().fixedDeltaTime;
    float speed = 0;
    readInput(speed);

    // updateLadder does the moving on a ladder, once per frame; a second move here would add
    // walking and gravity to the climb.
    if (!m_onLadder) {
        // 3. Along the ground under the player.
        const Transform& tr = transform();
        Vec3 desired = tr.forward() * m_Input.y + tr.right() * m_Input.x;
        Physics& physics = physicsOf(engine());
        // Only ground counts: the sphere also grazes the top edge of a crate the player leans on, and
        // along that crate's face the walk into it would come to nothing.
        if (auto hit =
                physics.sphereCast(tr.position(), cc->radius, {0, -1, 0}, cc->height / 2, kAllLayers, false);
            hit && hit->normal.y > kStandingNormalY) {
            const Vec3 n = hit->normal;
            // Takes out the part that points into the slope. On a normal of (0, 0.8, 0.6), a walk
            // of (0, 0, 1) becomes (0, -0.48, 0.64), and normalised (0, -0.6, 0.8); at speed 5,
            // m_MoveDir.z is then 4.
            desired = desired - n * dot(desired, n);
        }
        desired = desired.normalized();
        m_MoveDir.x = desired.x * speed;
        m_MoveDir.z = desired.z * speed;

        // 4. Stick to the ground, jump, or fall.
        if (cc->isGrounded()) {
            // Keeps pressing the mover onto the ground, and also replaces the fall speed, which
            // would otherwise go on building up.
            m_MoveDir.y = -m_StickToGroundForce;
            // m_Jump stays set from the frame of the press until a grounded step gets here, so a
            // press between two physics steps is not lost.
            if (m_Jump) {
                m_MoveDir.y = m_JumpSpeed;
                playJumpSound();
                m_Jump = false;
                m_Jumping = true;
            }
        } else {
            // m_MoveDir is a velocity, so gravity is scaled by dt here and the sum once more when
            // it becomes a distance in cc->move. It carries over, and the fall gets faster with
            // each step.
            m_MoveDir += physics.gravity() * m_GravityMultiplier * dt;
        }

        // 5. Move and step. Pushes during the move carry the walk the player asked for: a crate met
        // head-on stops the mover, so its own velocity would be nothing just when the push matters.
        pushVelocity_ = Vec3{m_MoveDir.x, 0, m_MoveDir.z};
        m_CollisionFlags = cc->move(m_MoveDir * dt);
        progressStepCycle(speed, dt);
    }

    // 6. Camera.
    updateCameraPosition(speed, dt);
    // 7. Cursor.
    m_MouseLook.UpdateCursorLock(engine().input());
}

float FirstPersonController::strideFactor() const {
    return m_IsWalking ? 1.0f : m_RunstepLenghten;
}

// The cycle counts the real velocity plus the speed asked for, scaled by the stride. At 5 and 5
// with factor 1, a step of 0.02 seconds adds 0.2, so an m_StepInterval of 5 lasts about 25 steps.
void FirstPersonController::progressStepCycle(float speed, float stepTime) {
    CharacterController* cc = mover();
    if (moving() && (m_Input.x != 0 || m_Input.y != 0))
        m_StepCycle += (cc->velocity().length() + speed * strideFactor()) * stepTime;
    if (!(m_StepCycle > m_NextStep)) return;
    m_NextStep = m_StepCycle + m_StepInterval;
    playFootstepAudio();
}

void FirstPersonController::playFootstepAudio() {
    CharacterController* cc = mover();
    AudioSource* source = m_AudioSource.get();
    if (!cc || !cc->isGrounded() || !source || m_FootstepSounds.empty()) return;
    // A single clip has no other to swap with: the range from 1 to 1 below would be empty.
    if (m_FootstepSounds.size() == 1) {
        source->playOneShot(m_FootstepSounds[0], footstep_volume);
        return;
    }
    // Any clip but the one at the front, which then moves to the front: never the same clip twice.
    const int n = engine().random().range(1, static_cast<int>(m_FootstepSounds.size()));
    // The range's upper bound has to be exclusive: three clips give 1 or 2.
    const size_t i = static_cast<size_t>(n);
    source->playOneShot(m_FootstepSounds[i], footstep_volume);
    std::swap(m_FootstepSounds[i], m_FootstepSounds[0]);
}

void FirstPersonController::playLandingSound() {
    if (auto* source = m_AudioSource.get(); source && !m_LandSound.empty())
        source->playOneShot(m_LandSound, jump_land_volume);
    // Holds the next footstep back by half a unit of cycle, so it does not fall on the landing.
    // This happens without a clip too.
    m_NextStep = m_StepCycle + .5f;
}

void FirstPersonController::playJumpSound() {
    if (auto* source = m_AudioSource.get(); source && !m_JumpSound.empty())
        source->playOneShot(m_JumpSound, jump_land_volume);
}

void FirstPersonController::updateCameraPosition(float speed, float stepTime) {
    if (!m_UseHeadBob) return;
    Camera* cam = m_Camera.get();
    CharacterController* cc = mover();
    if (!cam || !cc) return;
    Transform& camTr = cam->transform();
    Vec3 position;
    // DoHeadBob also advances the cycle, so it is called once per step and only while walking on
    // the ground. Fed the same sum as progressStepCycle, the sway keeps pace with the footsteps.
    if (moving() && cc->isGrounded()) {
        camTr.setLocalPosition(
            m_HeadBob.DoHeadBob(cc->velocity().length() + speed * strideFactor(), stepTime));
        position = camTr.localPosition();
        position.y = camTr.localPosition().y - m_JumpBob.Offset();
    } else {
        // Standing or airborne, x and z stay where the last bob left them; only the height returns
        // to rest, less the dip: 0.8 with an offset of 0.05 gives 0.75.
        position = camTr.localPosition();
        position.y = m_OriginalCameraPosition.y - m_JumpBob.Offset();
    }
    camTr.setLocalPosition(position);
}

// ---- ladders -------------------------------------------------------------------------------------------

bool FirstPersonController::isLadder(const Collider& other) const {
    return other.gameObject().compareTag(names::kLadderTag);
}

void FirstPersonController::onTriggerEnter(Collider& other) {
    onTriggerStay(other);
}

void FirstPersonController::onTriggerStay(Collider& other) {
    // useLadder is off after the player lets go with Space. Without that test the next stay call
    // would put the player straight back on.
    if (!isLadder(other) || !useLadder) return;
    LadderObject = Ref<GameObject>(&other.gameObject());
    m_onLadder = true;
    applyDam = false;
}

void FirstPersonController::onTriggerLeave(Collider& other) {
    if (!isLadder(other)) return;
    m_onLadder = false;
    useLadder = true;
    applyDam = true;
}

void FirstPersonController::updateLadder() {
    CharacterController* cc = mover();
    Camera* cam = m_Camera.get();
    if (!cc) return;
    const float vertical = padAxis("Vertical");
    const float horizontal = padAxis("Horizontal");
    CamRot = cam ? cam->transform().forward().y : 0;
    // Looking down past climbDownThreshold turns the axis round: with a threshold of -0.4, a
    // CamRot of -0.7 makes pressing forward climb down.
    const float direction = CamRot > climbDownThreshold ? 1.0f : -1.0f;
    ladderMovement = climbDirection.normalized() * vertical * direction;
    lateralMove = transform().transformDirection({horizontal, 0, vertical});
    const float dt = engine().time().deltaTime;
    if (dt > 0) cc->move((ladderMovement + lateralMove) * climbSpeed * dt);

    AudioSource* source = m_AudioSource.get();
    const float now = static_cast<float>(engine().time().time);
    // Exactly 1 is required, so a partly pushed pad climbs without sound. playTime keeps clips at
    // least climbRate seconds apart.
    if (vertical == 1 && source && !source->isPlaying() && now >= playTime && !m_LadderSounds.empty()) {
        const int i = engine().random().range(0, static_cast<int>(m_LadderSounds.size()));
        source->playOneShot(m_LadderSounds[static_cast<size_t>(i)]);
        playTime = now + climbRate;
    }
    // Step 5 of onUpdate takes no jump on a ladder, so letting go does not start one in the same
    // frame.
    if (engine().input().getKey("Space")) {
        m_onLadder = false;
        useLadder = false;
        LadderObject.reset();
    }
}

// ---- pushing ---------------------------------------------------------------------------------------------

void FirstPersonController::onMoverHit(const MoverHit& hit) {
    Rigidbody* body = hit.rigidbody;
    // What the player stands on is not pushed. The contact's own normal says so; the last move's
    // flags would also skip the first touch of a crate by a player walking on the floor.
    if (hit.normal.y > kStandingNormalY) return;
    if (!body || body->isKinematic) return;
    // Through the centre: a crate goes the way it is walked into. Pushed at the touch point, the
    // capsule's touch high on its face tips it, and one off its middle spins it until the player slides
    // off it.
    body->addForce(pushVelocity_ * kPushFactor, ForceMode::Impulse);
}

// ---- fields by name --------------------------------------------------------------------------------------

void FirstPersonController::reflect(ClassBuilder<FirstPersonController>& c) {
    c.field("m_IsWalking", &FirstPersonController::m_IsWalking)
        .field("m_WalkSpeed", &FirstPersonController::m_WalkSpeed)
        .field("m_RunSpeed", &FirstPersonController::m_RunSpeed)
        .field("m_RunstepLenghten", &FirstPersonController::m_RunstepLenghten)
        .field("m_JumpSpeed", &FirstPersonController::m_JumpSpeed)
        .field("m_StickToGroundForce", &FirstPersonController::m_StickToGroundForce)
        .field("m_GravityMultiplier", &FirstPersonController::m_GravityMultiplier)
        .field("isRunning", &FirstPersonController::isRunning)
        .field("m_CanRun", &FirstPersonController::m_CanRun)
        .field("runButtonPressed", &FirstPersonController::runButtonPressed)
        .field("climbSpeed", &FirstPersonController::climbSpeed)
        .field("climbRate", &FirstPersonController::climbRate)
        .field("climbDownThreshold", &FirstPersonController::climbDownThreshold)
        .field("m_onLadder", &FirstPersonController::m_onLadder)
        .field("useLadder", &FirstPersonController::useLadder)
        .field("climbDirection", &FirstPersonController::climbDirection)
        .field("LadderObject", &FirstPersonController::LadderObject)
        .field("CamRot", &FirstPersonController::CamRot)
        .field("m_MouseLook", &FirstPersonController::m_MouseLook)
        .field("m_UseHeadBob", &FirstPersonController::m_UseHeadBob)
        .field("m_HeadBob", &FirstPersonController::m_HeadBob)
        .field("m_JumpBob", &FirstPersonController::m_JumpBob)
        .field("m_StepInterval", &FirstPersonController::m_StepInterval)
        .field("m_FootstepSounds", &FirstPersonController::m_FootstepSounds)
        .field("m_LadderSounds", &FirstPersonController::m_LadderSounds)
        .field("footstep_volume", &FirstPersonController::footstep_volume)
        .field("jump_land_volume", &FirstPersonController::jump_land_volume)
        .field("m_JumpSound", &FirstPersonController::m_JumpSound)
        .field("m_LandSound", &FirstPersonController::m_LandSound)
        .field("m_Jumping", &FirstPersonController::m_Jumping)
        .field("m_MoveDir", &FirstPersonController::m_MoveDir)
        .field("m_StepCycle", &FirstPersonController::m_StepCycle)
        .field("m_NextStep", &FirstPersonController::m_NextStep)
        .field("fallDistance", &FirstPersonController::fallDistance)
        .field("highestPoint", &FirstPersonController::highestPoint)
        .field("falling", &FirstPersonController::falling)
        .field("applyDam", &FirstPersonController::applyDam)
        .field("normalFDTreshold", &FirstPersonController::normalFDTreshold)
        .field("fallingDamageThreshold", &FirstPersonController::fallingDamageThreshold)
        .field("fallDamageMultiplier", &FirstPersonController::fallDamageMultiplier)
        .field("fallEffect", &FirstPersonController::fallEffect)
        .field("fallEffectItem", &FirstPersonController::fallEffectItem)
        .field("tc", &FirstPersonController::tc)
        .op("SetRunButton", &FirstPersonController::SetRunButton);
}

}  // namespace hp
