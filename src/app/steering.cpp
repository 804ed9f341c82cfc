/*
 * Walks the player to a goal or turns the view toward one by feeding input axes, so the game's own
 * controls do the moving. begin turns a script action into a walk, a turn or both, and beforeFrame
 * then advances them one step per frame. A walk asks the navmesh for a path, pushes the movement
 * axes toward its next corner and yaws the view along. Faults found at the start are logged and
 * returned; later ones are only logged and end the walk or turn.
 */
#include "app/steering.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "common/names.h"
#include "platform/core/engine.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "player/first_person_controller.h"
#include "player/throw_button_script.h"

namespace hp {

namespace {

std::string pointText(Vec3 p) {
    std::ostringstream s;
    s.precision(2);
    s << std::fixed << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return s.str();
}

// Leaves height out: (0, 0, 0) and (3, 5, 4) are 5 apart.
float horizontalDistance(Vec3 a, Vec3 b) {
    return Vec2{a.x - b.x, a.z - b.z}.length();
}

// Yaw 0 looks along +z and 90 along +x, hence x before z in the atan2.
float yawOf(Vec3 direction) {
    return std::atan2(direction.x, direction.z) * kRadToDeg;
}

// Positive when looking down.
float pitchOf(Vec3 direction) {
    const float horizontal = Vec2{direction.x, direction.z}.length();
    return -std::atan2(direction.y, horizontal) * kRadToDeg;
}

}  // namespace

GameObject* Steering::player() const {
    if (GameObject* p = engine_.findWithTag(names::kPlayerTag)) return p;
    return engine_.find(names::kPlayer);
}

// Looks a named goal up again on each call, so a moving object is followed and a vanished one
// gives nothing.
std::optional<Vec3> Steering::goalPosition(const Goal& goal) const {
    if (goal.objectName.empty()) return goal.point;
    GameObject* o = engine_.find(goal.objectName);
    if (!o) o = engine_.findIncludingInactive(goal.objectName);
    if (!o) return std::nullopt;
    return o->transform().position();
}

std::string Steering::describe(const Goal& goal) const {
    return goal.objectName.empty() ? pointText(goal.point) : "\"" + goal.objectName + "\"";
}

// On a fault, a walk or turn already running is left as it was. Otherwise the new action replaces
// both, so a lookat also stops a walk.
std::optional<std::string> Steering::begin(const ScriptAction& action) {
    Goal goal;
    if (action.hasPoint)
        goal.point = action.position;
    else
        goal.objectName = action.target;
    const std::string prefix = action.kind == ScriptAction::Kind::WalkTo ? "walkto: " : "lookat: ";
    std::optional<std::string> fault;
    if (!goalPosition(goal))
        fault = prefix + "no object " + describe(goal);
    else if (!player())
        fault = prefix + "there is no player to steer";
    if (fault) {
        engine_.log().error("runner: " + *fault);
        return fault;
    }
    if (action.kind == ScriptAction::Kind::WalkTo) {
        endWalk();
        walk_ = Walk{goal, {}, 0, player()->transform().position()};
        // Looking ahead while walking: whatever a lookat left the view pitched at goes.
        turn_ = Turn{goal, 0, true};
    } else {
        endWalk();
        turn_ = Turn{goal, 0};
    }
    return std::nullopt;
}

// Both may run in one frame without fighting over the view: the turn that begin pairs with a walk
// changes only pitch, while the walk changes only yaw.
void Steering::beforeFrame() {
    if (walk_) stepWalk();
    if (turn_) stepTurn();
}

// The early return matters: without a walk, the axes may belong to a script's "hold" and must not
// be cleared.
void Steering::endWalk() {
    if (!walk_) return;
    walk_.reset();
    engine_.input().clearAxis("Horizontal");
    engine_.input().clearAxis("Vertical");
}

// endWalk destroys the Walk that w refers to, so each call to it here returns at once, and
// messages are built before it.
void Steering::stepWalk() {
    Walk& w = *walk_;
    GameObject* p = player();
    const std::optional<Vec3> goal = goalPosition(w.goal);
    if (!p || !goal) {
        engine_.log().error("runner: walkto " + describe(w.goal) + ": the player or the goal is gone");
        return endWalk();
    }
    const Vec3 position = p->transform().position();
    if (horizontalDistance(position, *goal) <= kArriveDistance) return endWalk();

    // Feet on the floor: the navmesh lies there.
    Vec3 feet = position;
    // The position is taken as the capsule's middle: with a height of 1.8, the feet are 0.9 below
    // it.
    if (auto* cc = p->getComponent<CharacterController>()) feet.y -= cc->height * 0.5f;
    // The path is asked again each frame (a few tens of microseconds), so that pushes, slides and a
    // moving goal are all taken into account; its first corner is where the player stands.
    auto* nav = engine_.system<NavigationSystem>();
    w.path = nav ? nav->findPath(feet, *goal) : std::vector<Vec3>{};
    if (w.path.empty()) {
        engine_.log().error("runner: walkto " + describe(w.goal) + ": no path from " + pointText(feet));
        return endWalk();
    }
    Vec3 corner = *goal;
    // Skips corners within 5 cm of the feet, which would give a useless direction; if none is
    // left, the goal itself is the target.
    for (size_t i = 1; i < w.path.size(); ++i)
        if (horizontalDistance(w.path[i], feet) > 0.05f) {
            corner = w.path[i];
            break;
        }
    Vec3 direction{corner.x - position.x, 0, corner.z - position.z};
    direction = direction.normalized();
    if (aboutToTouchLooseGoal(*p, w.goal, direction)) return endWalk();
    // The pad in the player's own frame: forward is "Vertical", right is "Horizontal".
    const Vec3 local = p->transform().inverseTransformDirection(direction);
    engine_.input().setAxis("Horizontal", local.x);
    engine_.input().setAxis("Vertical", local.z);
    // Face the way we go, as a person walking would.
    turnToward(position + direction, false);

    // Progress is the net distance between two checks, so sliding to and fro against an obstacle
    // also counts as stuck. The small tolerance absorbs rounding in the summed frame times.
    w.secondsSinceCheck += frameSeconds();
    if (w.secondsSinceCheck >= kStuckCheckSeconds - 1e-4f) {
        if (horizontalDistance(position, w.checkPosition) < kStuckDistance) {
            engine_.log().error("runner: walkto " + describe(w.goal) + ": stuck at " + pointText(position));
            return endWalk();
        }
        w.secondsSinceCheck = 0;
        w.checkPosition = position;
    }
}

// True when the first thing in the way is the named goal and physics can push it. The walk then
// ends short of it instead of shoving it along. Goals given as points don't qualify.
bool Steering::aboutToTouchLooseGoal(GameObject& p, const Goal& goal, Vec3 direction) const {
    if (goal.objectName.empty()) return false;
    GameObject* target = engine_.find(goal.objectName);
    auto* cc = p.getComponent<CharacterController>();
    auto* fpc = p.getComponent<FirstPersonController>();
    if (!target || !cc || !fpc) return false;
    // The capsule's lower sphere, swept as far as the next frame may carry the player (a frame can hold
    // one physics step more than its length) and a hand's breadth more.
    const Time& time = engine_.time();
    // At speed 5 with a 1/60 s frame and a 0.02 s physics step, this is about 0.18 plus the
    // margin.
    const float reach = fpc->currentSpeed() * (frameSeconds() + time.fixedDeltaTime) + kStopShortOfLooseGoal;
    Vec3 feet = p.transform().position();
    feet.y -= cc->height * 0.5f - cc->radius;
    const auto hit = physicsOf(engine_).sphereCast(feet, cc->radius, direction, reach, kAllLayers, false);
    if (!hit || !hit->rigidbody || hit->rigidbody->isKinematic) return false;
    // The collider hit may sit on a child of the named object, so its parents are searched too.
    for (const GameObject* o = &hit->collider->gameObject(); o; o = o->parent())
        if (o == target) return true;
    return false;
}

// A zero frame time would allow no turning and stop the timeouts from counting, so 1/60 s stands
// in.
float Steering::frameSeconds() const {
    const float dt = engine_.time().unscaledDeltaTime;
    return dt > 0 ? dt : 1.0f / 60;
}

// Returns the larger error in degrees as it was before this frame's step. Without a player it
// returns 0, the same as being on target.
float Steering::turnToward(Vec3 target, bool pitchToo) {
    GameObject* p = player();
    if (!p) return 0;
    auto* fpc = p->getComponent<FirstPersonController>();
    const float sensX = fpc && !ThrowButtonScript::isAiming ? fpc->m_MouseLook.XSensitivity : 1.0f;
    const Vec3 position = p->transform().position();
    const float yawError = deltaAngle(yawOf(p->transform().forward()), yawOf(target - position));
    const float maxTurn = kMaxTurnPerSecond * frameSeconds();
    const float yawStep = std::clamp(yawError, -maxTurn, maxTurn);
    // Dividing cancels the controller's sensitivity: a 10 degree step at sensitivity 2 needs a
    // delta of 5.
    if (sensX != 0) engine_.input().addAxisDelta("Mouse X", yawStep / sensX);
    float pitchError = 0;
    if (pitchToo) {
        const Camera* cam = fpc ? fpc->m_Camera.get() : nullptr;
        const Transform* eye = cam ? &cam->transform() : &p->transform();
        pitchError = pitchToward(pitchOf(target - eye->position()));
    }
    return std::max(std::fabs(yawError), std::fabs(pitchError));
}

// Returns the signed error before the step, positive when the view must go further down; stepTurn
// takes its absolute value.
float Steering::pitchToward(float pitch) {
    GameObject* p = player();
    if (!p) return 0;
    auto* fpc = p->getComponent<FirstPersonController>();
    const float sensY = fpc && !ThrowButtonScript::isAiming ? fpc->m_MouseLook.YSensitivity : 1.0f;
    const Camera* cam = fpc ? fpc->m_Camera.get() : nullptr;
    const Transform& eye = cam ? cam->transform() : p->transform();
    const float error = pitch - pitchOf(eye.forward());
    const float maxTurn = kMaxTurnPerSecond * frameSeconds();
    const float step = std::clamp(error, -maxTurn, maxTurn);
    // The view pitches down by minus the vertical look axis.
    if (sensY != 0) engine_.input().addAxisDelta("Mouse Y", -step / sensY);
    return error;
}

// Ends the turn once the error is under half a degree, or with a logged error when it takes too
// long. As the error predates the step just fed in, success is noticed a frame later.
void Steering::stepTurn() {
    Turn& t = *turn_;
    // A walk's levelling needs only the player: its goal may be a key picked up on the way.
    const std::optional<Vec3> goal = t.level ? std::optional<Vec3>(Vec3{}) : goalPosition(t.goal);
    if (!goal || !player()) {
        engine_.log().error("runner: lookat " + describe(t.goal) + ": the player or the goal is gone");
        turn_.reset();
        return;
    }
    const float error = t.level ? std::fabs(pitchToward(0)) : turnToward(*goal, true);
    if (error < 0.5f) {
        turn_.reset();
        return;
    }
    t.seconds += frameSeconds();
    if (t.seconds > kMaxTurnSeconds + 1e-4f) {
        engine_.log().error(t.level ? "runner: walkto " + describe(t.goal) + ": the view did not level"
                                    : "runner: lookat " + describe(t.goal) + ": the view did not turn");
        turn_.reset();
    }
}

}  // namespace hp
