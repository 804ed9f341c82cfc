// The navigation agent component: put it on a character and give it a destination; the navigation
// system walks the object there on the navmesh, turning it to face where it goes.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/navigation/nav_agent_params.h"

namespace hp {

class NavigationSystem;

class NavMeshAgent : public Component {
  public:
    // Settable in scenes and by scripts at any time; the system picks changes up on its next step.
    float speed = 3.5f;
    float acceleration = 8.0f;
    float angularSpeed = 120.0f;  // degrees per second
    float stoppingDistance = 0.0f;
    bool autoBraking = true;
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;   // the object's pivot sits this high above the navmesh
    int avoidanceQuality = 4;  // 0 none, 1 low, 2 medium, 3 good, 4 high (NavAgentParams)

    // Sends the agent toward the navmesh point nearest `target`. False when there is no navmesh or the
    // target is not near it. Asked before the navmesh exists (while a scene loads) it is kept and sent
    // once the agent is on the mesh.
    bool setDestination(Vec3 target);
    // The destination on the mesh, or the agent's own position when it has none.
    Vec3 destination() const;
    void resetPath();

    // Hold: a stopped agent keeps its path but brakes to a standstill.
    bool isStopped() const { return stopped_; }
    void setStopped(bool stopped) { stopped_ = stopped; }

    // Distance along the path to the destination; 0 without a path, infinity while it is being searched.
    float remainingDistance() const;
    bool pathPending() const;
    bool hasPath() const;
    Vec3 velocity() const;
    bool isOnNavMesh() const;
    // Moves the agent (and its object) at once to the navmesh point nearest `position`; false, leaving
    // it where it is, when that is off the mesh or the agent is not on one.
    bool warp(Vec3 position);

    NavAgentParams params() const;

    void onEnable() override;
    void onDisable() override;

    static void reflect(ClassBuilder<NavMeshAgent>& c);

  private:
    friend class NavigationSystem;
    // The crowd agent behind this component, or null while it is not in a crowd.
    class NavCrowd* crowd() const;

    bool stopped_ = false;
    // Set by the navigation system: the system while the agent is registered, the crowd id while the
    // agent is in the crowd.
    NavigationSystem* system_ = nullptr;
    int crowdId_ = -1;
    bool hasPendingDestination_ = false;
    Vec3 pendingDestination_;
};

}  // namespace hp
