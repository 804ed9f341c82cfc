/*
 * Moves and poses background characters by writing animator bools, navmesh destinations and
 * rigidbody velocities. Standing extras copy their flags into the animator at start and are later
 * switched by SetAnimState. Walkers fetch their components and first target in onStart, steer
 * toward that target each frame, and go on around the loop when a trigger reports the waypoint
 * they are heading for. The herding zone acts on tagged students that stay inside it, and the
 * delayed hit runs as a timed sequence after enabling. A missing component makes its step do
 * nothing.
 */
#include "threats/extras.h"

#include "common/names.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace hp {

void ExtrasScript::onStart() {
    animator = Ref<Animator>(gameObject().getComponent<Animator>());
    Animator* a = animator.get();
    if (!a) return;
    a->setBool("Walking", walkingStart);
    a->setBool("Running", runningStart);
    a->setBool("TalkingExplaining", explainingTalkStart);
    a->setBool("TalkingQuestion", questionTalkStart);
    a->setBool("TalkingPointing", pointTalkStart);
    a->setBool("Sitting", sittingStart);
    a->setBool("Hitting 1", hitting1);
    a->setBool("Hitting 2", hitting2);
    a->setBool("GettingHit", gettingHit);
    a->setBool("Scolding", scoldingStart);
}

void ExtrasScript::SetAnimState(std::string parameter) {
    Animator* a = animator.get();
    // A call that comes before onStart finds the cached reference empty, so the animator is looked
    // up here; the result serves this call and is not stored.
    if (!a) a = gameObject().getComponent<Animator>();
    if (!a) return;
    // Clearing comes before the name check, so an unknown name leaves the character with its bools
    // and triggers off: with Walking on, asking for a missing name ends with Walking off and a log
    // line. Parameters of other types keep their values.
    for (const auto& p : a->parameters())
        if (p.type == ParameterType::Bool || p.type == ParameterType::Trigger) a->setBool(p.name, false);
    if (!a->hasParameter(parameter)) {
        engine().log().info("You entered a parameter name that doesnt exist");
        return;
    }
    a->setBool(parameter, true);
}

void ExtrasScript::reflect(ClassBuilder<ExtrasScript>& c) {
    c.field("walkingStart", &ExtrasScript::walkingStart)
        .field("runningStart", &ExtrasScript::runningStart)
        .field("explainingTalkStart", &ExtrasScript::explainingTalkStart)
        .field("questionTalkStart", &ExtrasScript::questionTalkStart)
        .field("pointTalkStart", &ExtrasScript::pointTalkStart)
        .field("sittingStart", &ExtrasScript::sittingStart)
        .field("hitting1", &ExtrasScript::hitting1)
        .field("hitting2", &ExtrasScript::hitting2)
        .field("gettingHit", &ExtrasScript::gettingHit)
        .field("scoldingStart", &ExtrasScript::scoldingStart)
        .field("animator", &ExtrasScript::animator)
        .op("SetAnimState", &ExtrasScript::SetAnimState);
}

// ---- walkers ---------------------------------------------------------------------------------------

GameObject* ExtraStudentsWalking::waypointAt(int index) const {
    // An empty list or an index past either end gives null, which onUpdate takes as having no
    // target.
    if (index < 0 || index >= static_cast<int>(waypoints.size())) return nullptr;
    return waypoints[static_cast<size_t>(index)].get();
}

void ExtraStudentsWalking::onStart() {
    agent = Ref<NavMeshAgent>(gameObject().getComponent<NavMeshAgent>());
    anim = Ref<Animator>(gameObject().getComponent<Animator>());
    currentTarget = Ref<GameObject>(waypointAt(currentWaypoint));
}

void ExtraStudentsWalking::onUpdate() {
    GameObject* target = currentTarget.get();
    NavMeshAgent* a = agent.get();
    if (target && a && a->enabled()) a->setDestination(target->transform().position());
}

void ExtraStudentsWalking::onTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.compareTag(names::kPlayerTag)) {
        if (Animator* a = anim.get()) a->setBool("Walking", false);
        return;
    }
    if (!o.compareTag(names::kWaypointTag)) return;
    // Touching a different waypoint leaves the index alone. With three waypoints the index goes 0,
    // 1, 2 and back to 0.
    if (&o == waypointAt(currentWaypoint)) {
        currentWaypoint += 1;
        if (currentWaypoint >= static_cast<int>(waypoints.size())) currentWaypoint = 0;
    }
    currentTarget = Ref<GameObject>(waypointAt(currentWaypoint));
}

void ExtraStudentsWalking::onTriggerLeave(Collider& other) {
    if (!other.gameObject().compareTag(names::kPlayerTag)) return;
    if (Animator* a = anim.get()) a->setBool("Walking", true);
}

void ExtraStudentsWalking::reflect(ClassBuilder<ExtraStudentsWalking>& c) {
    c.field("waypoints", &ExtraStudentsWalking::waypoints)
        .field("currentWaypoint", &ExtraStudentsWalking::currentWaypoint)
        .field("currentTarget", &ExtraStudentsWalking::currentTarget)
        .field("agent", &ExtraStudentsWalking::agent)
        .field("anim", &ExtraStudentsWalking::anim);
}

// ---- herding zone ----------------------------------------------------------------------------------

void ExtraStudentsWalk::onTriggerStay(Collider& other) {
    GameObject& o = other.gameObject();
    if (!o.compareTag(names::kExtraStudentTag)) return;
    if (GameObject* next = NextWaypoint.get()) {
        const Vec3 to = next->transform().position();
        // A student standing right on the waypoint gives no direction to face, so the old facing
        // stays.
        if (distance(to, o.transform().position()) > 1e-4f) o.transform().lookAt(to);
    }
    // The velocity is replaced, not added to, so speed does not build up over the steps spent
    // inside.
    if (auto* body = o.getComponent<Rigidbody>()) body->setVelocity({0, 0, 1});
}

void ExtraStudentsWalk::reflect(ClassBuilder<ExtraStudentsWalk>& c) {
    c.field("NextWaypoint", &ExtraStudentsWalk::NextWaypoint);
}

// ---- delayed hit -----------------------------------------------------------------------------------

void GetHitAnimation::onEnable() {
    engine().log().info("Enabled");
    if (getHitLevel) startSequence("WaitThenPlayGetHit", WaitThenPlayGetHit());
}

Sequence GetHitAnimation::WaitThenPlayGetHit() {
    // The animator is looked up after the wait, so the code holds no pointer to it across the
    // delay.
    co_await waitSeconds(1.5f);
    if (auto* a = gameObject().getComponent<Animator>()) a->setBool("GetHit", true);
}

void GetHitAnimation::reflect(ClassBuilder<GetHitAnimation>& c) {
    c.field("getHitLevel", &GetHitAnimation::getHitLevel);
}

}  // namespace hp
