// Agents walking on a navmesh, kept apart from each other (DetourCrowd inside). Each agent has a
// destination, speed, acceleration, stopping distance, automatic braking and a hold switch; the crowd
// reports where it is, how fast it goes and how far it still has to walk.
#pragma once

#include <memory>
#include <optional>

#include "platform/core/math.h"
#include "platform/navigation/nav_agent_params.h"
#include "platform/navigation/nav_mesh.h"

namespace hp {

using NavAgentId = int;
inline constexpr NavAgentId kNoNavAgent = -1;

class NavCrowd {
  public:
    // An agent within this distance of its destination (and no stopping distance) has arrived.
    static constexpr float kArriveTolerance = 0.05f;
    // Every shipped level fits with plenty of room; a scene may ask for another size.
    static constexpr int kDefaultCapacity = 256;
    static constexpr int kMaxCapacity = 4096;
    static constexpr int kMaxAvoidanceQuality = 4;
    static constexpr float kMaxAgentRadius = 1.0f;

    // The mesh must outlive the crowd. `capacity` is 1 to kMaxCapacity agents.
    explicit NavCrowd(NavMesh& mesh, int capacity = kDefaultCapacity);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    // Places an agent at the mesh point nearest `position`. An agent too far from the mesh is kept but
    // does not move (isOnNavMesh() is false) until warped onto it. Returns kNoNavAgent when full.
    NavAgentId addAgent(Vec3 position, const NavAgentParams& params = {});
    void removeAgent(NavAgentId id);
    bool hasAgent(NavAgentId id) const;
    int agentCount() const;
    int capacity() const;

    void setParams(NavAgentId id, const NavAgentParams& params);
    const NavAgentParams& params(NavAgentId id) const;

    // Sends the agent toward the mesh point nearest `target`. Returns false (keeping the old destination)
    // when the target is not near the mesh. Setting the same destination again changes nothing.
    bool setDestination(NavAgentId id, Vec3 target);
    // Drops the destination; the agent slows to a halt.
    void resetPath(NavAgentId id);
    std::optional<Vec3> destination(NavAgentId id) const;

    // Hold: a stopped agent keeps its path but brakes to a standstill until released.
    void setStopped(NavAgentId id, bool stopped);
    bool isStopped(NavAgentId id) const;

    // Moves the agent at once to the mesh point nearest `position` (keeping its destination).
    // Returns false, leaving it where it was, when the position is not near the mesh.
    bool warp(NavAgentId id, Vec3 position);

    // Slides the agent along the mesh toward `position` (stopping at walls), keeping its path and speed:
    // for small shoves by something else, such as physics settling the character's body. False for an
    // agent that is off the mesh.
    bool nudge(NavAgentId id, Vec3 position);

    Vec3 position(NavAgentId id) const;
    Vec3 velocity(NavAgentId id) const;
    // Distance along the path to the destination: 0 without a destination, infinity while the path is
    // still being searched or could not be found.
    float remainingDistance(NavAgentId id) const;
    bool pathPending(NavAgentId id) const;
    bool hasPath(NavAgentId id) const;
    bool hasArrived(NavAgentId id) const;
    bool isOnNavMesh(NavAgentId id) const;

    // Works out the agent's top speed for the next update() now, for a caller that has the agent at hand
    // already (after taking up its object's moves, say); update() does it for every agent not planned
    // since it last changed.
    void plan(NavAgentId id);
    // Moves every agent by one step of `dt` seconds.
    void update(float dt);

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace hp
