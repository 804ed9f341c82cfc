/*
 * Passes a component's movement requests and queries to its agent in the crowd, once the
 * navigation system has put it there. Until then a destination is kept in the component and the
 * queries fall back to resting values. Enabling registers with the navigation system and disabling
 * leaves it; crowd() is the shared test for which case applies.
 */
#include "platform/navigation/nav_mesh_agent.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_crowd.h"
#include "platform/navigation/navigation_system.h"

namespace hp {

NavCrowd* NavMeshAgent::crowd() const {
    if (!system_ || crowdId_ < 0) return nullptr;
    return system_->crowd();
}

NavAgentParams NavMeshAgent::params() const {
    NavAgentParams p;
    // baseOffset and stopped_ are not part of the crowd's params, so changing either does not show
    // up here.
    p.speed = speed;
    p.acceleration = acceleration;
    p.angularSpeed = angularSpeed;
    p.stoppingDistance = stoppingDistance;
    p.autoBraking = autoBraking;
    p.radius = radius;
    p.height = height;
    p.avoidanceQuality = avoidanceQuality;
    return p;
}

bool NavMeshAgent::setDestination(Vec3 target) {
    if (crowd()) return system_->sendAgent(*this, target);
    // A failed build leaves an error and no mesh, so the request is refused; no mesh without an
    // error means it is kept.
    if (system_ && system_->navMesh() == nullptr && !system_->lastBuildError().empty()) return false;
    // Not on a mesh yet (the scene is still loading): keep it for when the agent is placed.
    hasPendingDestination_ = true;
    pendingDestination_ = target;
    return true;
}

Vec3 NavMeshAgent::destination() const {
    if (NavCrowd* c = crowd()) {
        // An agent in the crowd without a destination falls through to its object's position; the
        // kept destination is not consulted then.
        if (auto d = c->destination(crowdId_)) return *d;
    } else if (hasPendingDestination_) {
        return pendingDestination_;
    }
    return attached() ? transform().position() : Vec3{};
}

void NavMeshAgent::resetPath() {
    hasPendingDestination_ = false;
    if (NavCrowd* c = crowd()) c->resetPath(crowdId_);
}

float NavMeshAgent::remainingDistance() const {
    NavCrowd* c = crowd();
    // This is 0 before placement even when a destination is kept, so 0 alone does not mean
    // arrival; pathPending() is true in that case.
    return c ? c->remainingDistance(crowdId_) : 0.0f;
}

bool NavMeshAgent::pathPending() const {
    NavCrowd* c = crowd();
    return c ? c->pathPending(crowdId_) : hasPendingDestination_;
}

bool NavMeshAgent::hasPath() const {
    NavCrowd* c = crowd();
    return c && c->hasPath(crowdId_);
}

Vec3 NavMeshAgent::velocity() const {
    NavCrowd* c = crowd();
    return c ? c->velocity(crowdId_) : Vec3{};
}

bool NavMeshAgent::isOnNavMesh() const {
    NavCrowd* c = crowd();
    return c && c->isOnNavMesh(crowdId_);
}

bool NavMeshAgent::warp(Vec3 position) {
    // crowd() comes first because it also proves system_ is not null.
    return crowd() && system_->warpAgent(*this, position);
}

void NavMeshAgent::onEnable() {
    if (auto* nav = engine().system<NavigationSystem>()) nav->addAgent(*this);
}

void NavMeshAgent::onDisable() {
    if (system_) system_->removeAgent(*this);
    // Like a fresh agent when switched on again: no path.
    hasPendingDestination_ = false;
}

void NavMeshAgent::reflect(ClassBuilder<NavMeshAgent>& c) {
    c.field("speed", &NavMeshAgent::speed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("autoBraking", &NavMeshAgent::autoBraking)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("baseOffset", &NavMeshAgent::baseOffset)
        .field("avoidanceQuality", &NavMeshAgent::avoidanceQuality)
        .field("isStopped", &NavMeshAgent::stopped_)
        .op("SetStopped", &NavMeshAgent::setStopped)
        .op("ResetPath", &NavMeshAgent::resetPath);
}

}  // namespace hp
