// The crowd behind NavCrowd. In this file:
//   AgentState            each agent as a frame asks about it, copied from Detour's record once a step
//   Impl::detourParams    our agent parameters as Detour's, with the step's top speed
//   Impl::copyFromDetour  takes up what Detour left an agent at (after a step or a call that changed it)
//   Impl::measureRemaining, remainingNow   the distance along the path, measured when asked for
//   Impl::planSpeed       the top speed for the coming step (hold, arrival, braking, the path's end)
//   Impl::settle          after a step: arrival, and leaving arrived agents at rest (done when the agent
//                         is first asked about after the step, so the caller's pass does it)
//   NavCrowd::...         the public calls, answered from AgentState
#include "platform/navigation/nav_crowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/navigation/internal/detour_mesh.h"

namespace hp {
namespace {

struct CrowdFree {
    void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
};

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Once arrived, an agent pushed this much farther away walks back.
constexpr float kRearriveSlack = 0.25f;
// Detour slows agents down over the last two radii of a path; below this fraction of the top speed we stop
// making up for it and let the agent settle.
constexpr float kMinEndSpeedScale = 1.0f / 8.0f;
constexpr int kMaxDistanceCorners = 64;
constexpr unsigned char kSteeringFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE |
                                         DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;

// One agent as a frame asks about it: what Detour last left it at, copied from Detour's agent record once a
// step and again after every call here that changes it, and what we keep of our own. Two cache lines side
// by side with the other agents', so scripts, the navigation system and the speed planning never read
// Detour's records (several hundred bytes each, spread over ten cache lines).
struct alignas(64) AgentState {
    // What is asked every frame.
    bool used = false;
    bool stopped = false;
    bool hasDestination = false;
    bool arrived = false;
    // The agent has moved since `remaining` was measured; measured again when something needs it.
    bool remainingStale = false;
    // Detour's next corners end the path, the last of them at `endCorner` (x, z).
    bool endCornerAhead = false;
    unsigned char state = DT_CROWDAGENT_STATE_INVALID;      // Detour's state
    unsigned char targetState = DT_CROWDAGENT_TARGET_NONE;  // Detour's target state
    float remaining = 0;
    float position[3]{};  // on the mesh
    float velocity[3]{};
    float pathTarget[3]{};  // the end of the path found (the destination, or short of it)
    float endCorner[2]{};
    // The crowd's step count when this record last took up Detour's and when the agent's top speed was
    // last planned: a step makes every agent's record out of date at once, with no pass over them.
    std::uint32_t settledStep = 0;
    std::uint32_t plannedStep = 0;
    // What is read at each step.
    NavAgentParams params;
    // What Detour was last given: sent again only when it changes.
    float sentSpeed = 0;
    float sentRadius = 0;
    unsigned char sentFlags = 0;
    bool paramsChanged = false;
    Vec3 destination;
    dtPolyRef destinationRef = 0;
};

bool isPending(unsigned char targetState) {
    return targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool sameParams(const NavAgentParams& a, const NavAgentParams& b) {
    return a.speed == b.speed && a.acceleration == b.acceleration && a.angularSpeed == b.angularSpeed &&
           a.stoppingDistance == b.stoppingDistance && a.autoBraking == b.autoBraking &&
           a.radius == b.radius && a.height == b.height && a.avoidanceQuality == b.avoidanceQuality;
}

// A value from a scene or script that is not a number falls back to a sane one.
float finiteOr(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

bool isFinite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

struct NavCrowd::Impl {
    explicit Impl(NavMesh::Impl& m) : mesh(m) {}

    NavMesh::Impl& mesh;
    std::unique_ptr<dtCrowd, CrowdFree> crowd;
    std::vector<AgentState> agents;
    int count = 0;
    // Crowd steps so far, and how many agents are still to be planned for the next one.
    std::uint32_t steps = 1;
    int unplanned = 0;

    // The agent, settled after the last step if it has not been yet.
    AgentState& state(NavAgentId id) {
        if (id < 0 || id >= static_cast<int>(agents.size()) || !agents[static_cast<std::size_t>(id)].used) {
            throw std::invalid_argument("navigation crowd: no agent with id " + std::to_string(id));
        }
        AgentState& s = agents[static_cast<std::size_t>(id)];
        if (s.settledStep != steps) settle(id);
        return s;
    }

    // Something the plan depends on changed: planned again before the next step.
    void unplan(AgentState& s) {
        if (s.plannedStep != steps) return;
        s.plannedStep = steps - 1;
        ++unplanned;
    }
    dtCrowdAgent& detour(NavAgentId id) { return *crowd->getEditableAgent(id); }

    // Snaps a point onto the mesh; 0 when there is no mesh near it.
    dtPolyRef snap(Vec3 point, float* snapped) {
        if (!isFinite(point)) return 0;
        float center[3], extents[3];
        toDetour(point, center);
        toDetour(NavMesh::kDefaultSearchExtents, extents);
        dtPolyRef ref = 0;
        if (dtStatusFailed(mesh.query->findNearestPoly(center, extents, &mesh.filter, &ref, snapped)))
            return 0;
        return ref;
    }

    dtCrowdAgentParams detourParams(const NavAgentParams& p, float maxSpeed, bool avoid) const {
        const int quality = std::clamp(p.avoidanceQuality, 0, kMaxAvoidanceQuality);
        if (quality == 0) avoid = false;
        const NavAgentParams defaults;
        dtCrowdAgentParams d{};
        d.radius = std::clamp(finiteOr(p.radius, defaults.radius), 0.05f, kMaxAgentRadius);
        d.height = std::max(finiteOr(p.height, defaults.height), 0.1f);
        d.maxAcceleration = std::max(finiteOr(p.acceleration, defaults.acceleration), 0.0f);
        d.maxSpeed = std::max(finiteOr(maxSpeed, 0.0f), 0.0f);
        // How far an agent looks for neighbours and walls to steer around: 5 radii at quality 1 to 8 at 4
        // (2 to 3.2 m for a teacher). Each one found is tested against every velocity sample, so this
        // sets most of the crowd's cost; farther than 8 radii only made agents slow down for others
        // that would never have come near (see docs/performance.md, "A crowded school").
        d.collisionQueryRange = d.radius * (4.0f + static_cast<float>(std::max(quality, 1)));
        d.pathOptimizationRange = d.radius * 30.0f;
        d.separationWeight = 2.0f;
        d.updateFlags = avoid ? kSteeringFlags : (kSteeringFlags & ~DT_CROWD_OBSTACLE_AVOIDANCE);
        d.obstacleAvoidanceType = static_cast<unsigned char>(std::max(quality, 1) - 1);
        d.queryFilterType = 0;
        return d;
    }

    // Copies what the frame reads of an agent from Detour's record; after the crowd's step and after
    // every call that changes the record.
    void copyFromDetour(NavAgentId id) {
        AgentState& s = agents[static_cast<std::size_t>(id)];
        const dtCrowdAgent& ag = detour(id);
        s.state = ag.state;
        s.targetState = ag.targetState;
        dtVcopy(s.position, ag.npos);
        dtVcopy(s.velocity, ag.vel);
        dtVcopy(s.pathTarget, ag.corridor.getTarget());
        s.endCornerAhead = ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END);
        if (s.endCornerAhead) {
            s.endCorner[0] = ag.cornerVerts[(ag.ncorners - 1) * 3];
            s.endCorner[1] = ag.cornerVerts[(ag.ncorners - 1) * 3 + 2];
        }
    }

    // Gives Detour the agent's parameters with this top speed, unless it has them already.
    void sendParams(NavAgentId id, float speed, bool avoid) {
        AgentState& s = agents[static_cast<std::size_t>(id)];
        const dtCrowdAgentParams p = detourParams(s.params, speed, avoid);
        if (!s.paramsChanged && p.maxSpeed == s.sentSpeed && p.updateFlags == s.sentFlags) return;
        crowd->updateAgentParameters(id, &p);
        s.sentSpeed = p.maxSpeed;
        s.sentRadius = p.radius;
        s.sentFlags = p.updateFlags;
        s.paramsChanged = false;
    }

    float measureRemaining(NavAgentId id) {
        const AgentState& s = agents[static_cast<std::size_t>(id)];
        if (!s.hasDestination) return 0;
        if (s.state == DT_CROWDAGENT_STATE_INVALID || s.targetState != DT_CROWDAGENT_TARGET_VALID) {
            return kInfinity;
        }
        const dtPathCorridor& corridor = detour(id).corridor;
        float corners[kMaxDistanceCorners * 3];
        unsigned char flags[kMaxDistanceCorners];
        dtPolyRef refs[kMaxDistanceCorners];
        int n = 0;
        mesh.query->findStraightPath(s.position, s.pathTarget, corridor.getPath(), corridor.getPathCount(),
                                     corners, flags, refs, &n, kMaxDistanceCorners);
        if (n == 0) return dtVdist(s.position, s.pathTarget);
        float total = 0;
        for (int i = 1; i < n; ++i) total += dtVdist(&corners[(i - 1) * 3], &corners[i * 3]);
        // A path longer than the corner buffer: the rest is at least the straight line to the goal.
        if (n == kMaxDistanceCorners) total += dtVdist(&corners[(n - 1) * 3], s.pathTarget);
        return total;
    }

    // The remaining distance, measured now if the agent moved since. Measuring walks the agent's corridor
    // (a string-pulled path), so each substep measures only the agents whose arrival or braking it could
    // decide, and scripts asking for it pay once a frame, not once a substep.
    float remainingNow(NavAgentId id) {
        AgentState& s = agents[static_cast<std::size_t>(id)];
        if (s.remainingStale) {
            s.remaining = measureRemaining(id);
            s.remainingStale = false;
        }
        return s.remaining;
    }

    // Never more than the distance along the path (the path's last point is the corridor's target).
    static float straightToTarget(const AgentState& s) { return dtVdist(s.position, s.pathTarget); }

    float arriveDistance(const AgentState& s) const {
        return std::max(finiteOr(s.params.stoppingDistance, 0.0f), kArriveTolerance);
    }

    // The top speed Detour should use this step: the agent's speed, less for hold, arrival and braking,
    // and raised near the end of the path where Detour would otherwise creep (we do our own braking).
    void planSpeed(NavAgentId id) {
        AgentState& s = agents[static_cast<std::size_t>(id)];
        if (s.plannedStep != steps) {
            s.plannedStep = steps;
            --unplanned;
        }
        const NavAgentParams defaults;
        float speed = finiteOr(s.params.speed, defaults.speed);
        const float acceleration = finiteOr(s.params.acceleration, defaults.acceleration);
        const float stoppingDistance = finiteOr(s.params.stoppingDistance, 0.0f);
        bool avoid = true;
        // While a new path is searched, the straight line to the destination stands in for its length
        // (it is never longer), so an agent chasing a moving target does not lunge inside its stopping
        // distance each time the target moves.
        float remaining = 0;
        if (s.remainingStale) {
            // The straight line stands in for the path while it is far enough that neither arrival nor
            // braking could come of the exact figure (the path is never shorter).
            const float straight = straightToTarget(s);
            const bool brakingCouldBind =
                s.params.autoBraking && std::sqrt(2.0f * std::max(acceleration, 0.0f) *
                                                  std::max(straight - stoppingDistance, 0.0f)) < speed;
            remaining = straight <= arriveDistance(s) || brakingCouldBind ? remainingNow(id) : straight;
        } else if (std::isfinite(s.remaining)) {
            remaining = s.remaining;
        } else {
            float destination[3];
            toDetour(s.destination, destination);
            remaining = dtVdist(s.position, destination);
        }
        if (s.stopped || s.arrived || !s.hasDestination || remaining <= arriveDistance(s)) {
            speed = 0;
        } else {
            if (s.params.autoBraking) {
                const float left = std::max(remaining - stoppingDistance, 0.0f);
                speed = std::min(speed, std::sqrt(2.0f * std::max(acceleration, 0.0f) * left));
            }
            if (s.endCornerAhead) {
                const float slowRadius = 2.0f * s.sentRadius;
                const float dx = s.position[0] - s.endCorner[0], dz = s.position[2] - s.endCorner[1];
                const float toEnd = std::sqrt(dx * dx + dz * dz);
                if (toEnd < slowRadius) {
                    speed /= std::max(toEnd / slowRadius, kMinEndSpeedScale);
                    avoid = false;
                }
            }
        }
        sendParams(id, speed, avoid);
    }

    // After the crowd's step: takes up where Detour left the agent and decides arrival. Done the first
    // time the agent is asked about after the step (the caller is at it already) or before the next one;
    // nothing else reads or changes the agent in between.
    void settle(NavAgentId id) {
        copyFromDetour(id);
        AgentState& s = agents[static_cast<std::size_t>(id)];
        s.settledStep = steps;
        if (!s.hasDestination || isPending(s.targetState) || s.targetState != DT_CROWDAGENT_TARGET_VALID ||
            s.state == DT_CROWDAGENT_STATE_INVALID) {
            s.remaining = measureRemaining(id);  // 0 or infinity: nothing to walk along
            s.remainingStale = false;
            return;
        }
        s.remainingStale = true;
        const float straight = straightToTarget(s);
        const float arrive = arriveDistance(s);
        if (!s.arrived && straight <= arrive && remainingNow(id) <= arrive) {
            s.arrived = true;
            dtCrowdAgent& ag = detour(id);
            dtVset(ag.vel, 0, 0, 0);
            dtVset(ag.dvel, 0, 0, 0);
            dtVset(ag.nvel, 0, 0, 0);
            dtVset(s.velocity, 0, 0, 0);
        } else if (s.arrived &&
                   (straight > arrive + kRearriveSlack || remainingNow(id) > arrive + kRearriveSlack)) {
            s.arrived = false;
        }
    }
};

NavCrowd::NavCrowd(NavMesh& mesh, int capacity) : impl_(std::make_unique<Impl>(mesh.impl())) {
    if (capacity <= 0 || capacity > kMaxCapacity)
        throw std::invalid_argument("navigation crowd: capacity " + std::to_string(capacity) +
                                    " is not 1 to " + std::to_string(kMaxCapacity));
    impl_->crowd.reset(dtAllocCrowd());
    if (!impl_->crowd || !impl_->crowd->init(capacity, kMaxAgentRadius, mesh.impl().mesh.get())) {
        throw std::runtime_error("navigation crowd: Detour could not set up a crowd of " +
                                 std::to_string(capacity));
    }
    impl_->crowd->getEditableFilter(0)->setIncludeFlags(kWalkPolyFlag);
    // Avoidance qualities 1 to 4 use Detour's sampling presets 0 to 3: fewer velocity samples and
    // refinement passes for the lower ones. Quality 4 keeps Detour's own default.
    const dtObstacleAvoidanceParams finest = *impl_->crowd->getObstacleAvoidanceParams(0);
    const unsigned char depths[kMaxAvoidanceQuality] = {1, 2, 3, finest.adaptiveDepth};
    const unsigned char divisions[kMaxAvoidanceQuality] = {5, 5, 7, finest.adaptiveDivs};
    for (int q = 0; q < kMaxAvoidanceQuality; ++q) {
        dtObstacleAvoidanceParams preset = finest;
        preset.adaptiveDepth = depths[q];
        preset.adaptiveDivs = divisions[q];
        impl_->crowd->setObstacleAvoidanceParams(q, &preset);
    }
    impl_->agents.resize(static_cast<std::size_t>(capacity));
}

NavCrowd::~NavCrowd() = default;

NavAgentId NavCrowd::addAgent(Vec3 position, const NavAgentParams& params) {
    float snapped[3];
    toDetour(isFinite(position) ? position : Vec3{}, snapped);
    impl_->snap(position, snapped);
    const dtCrowdAgentParams p = impl_->detourParams(params, 0, true);
    const int id = impl_->crowd->addAgent(snapped, &p);
    if (id < 0) return kNoNavAgent;
    AgentState& s = impl_->agents[static_cast<std::size_t>(id)];
    s = AgentState{};
    s.used = true;
    s.params = params;
    s.sentSpeed = p.maxSpeed;
    s.sentRadius = p.radius;
    s.sentFlags = p.updateFlags;
    impl_->copyFromDetour(id);
    s.settledStep = impl_->steps;
    s.plannedStep = impl_->steps - 1;
    ++impl_->unplanned;
    ++impl_->count;
    return id;
}

void NavCrowd::removeAgent(NavAgentId id) {
    AgentState& s = impl_->state(id);
    if (s.plannedStep != impl_->steps) --impl_->unplanned;
    s.used = false;
    impl_->crowd->removeAgent(id);
    --impl_->count;
}

bool NavCrowd::hasAgent(NavAgentId id) const {
    return id >= 0 && id < static_cast<int>(impl_->agents.size()) &&
           impl_->agents[static_cast<std::size_t>(id)].used;
}
int NavCrowd::agentCount() const {
    return impl_->count;
}
int NavCrowd::capacity() const {
    return static_cast<int>(impl_->agents.size());
}

void NavCrowd::setParams(NavAgentId id, const NavAgentParams& params) {
    AgentState& s = impl_->state(id);
    if (sameParams(s.params, params)) return;
    s.params = params;
    s.paramsChanged = true;
    impl_->unplan(s);
}
const NavAgentParams& NavCrowd::params(NavAgentId id) const {
    return impl_->state(id).params;
}

bool NavCrowd::setDestination(NavAgentId id, Vec3 target) {
    AgentState& s = impl_->state(id);
    float snapped[3];
    const dtPolyRef ref = impl_->snap(target, snapped);
    if (!ref) return false;
    const Vec3 point = fromDetour(snapped);
    const bool sameAsBefore = s.hasDestination && distance(point, s.destination) < 1e-3f &&
                              s.targetState != DT_CROWDAGENT_TARGET_NONE &&
                              s.targetState != DT_CROWDAGENT_TARGET_FAILED;
    if (sameAsBefore) return true;
    const bool requested = impl_->crowd->requestMoveTarget(id, ref, snapped);
    impl_->copyFromDetour(id);
    impl_->unplan(s);
    if (!requested) return false;
    s.hasDestination = true;
    s.destination = point;
    s.destinationRef = ref;
    s.arrived = false;
    s.remaining = kInfinity;
    s.remainingStale = false;
    return true;
}

void NavCrowd::resetPath(NavAgentId id) {
    AgentState& s = impl_->state(id);
    impl_->crowd->resetMoveTarget(id);
    impl_->copyFromDetour(id);
    impl_->unplan(s);
    s.hasDestination = false;
    s.arrived = false;
    s.remaining = 0;
    s.remainingStale = false;
}

std::optional<Vec3> NavCrowd::destination(NavAgentId id) const {
    const AgentState& s = impl_->state(id);
    if (!s.hasDestination) return std::nullopt;
    return s.destination;
}

void NavCrowd::setStopped(NavAgentId id, bool stopped) {
    AgentState& s = impl_->state(id);
    if (s.stopped == stopped) return;
    s.stopped = stopped;
    impl_->unplan(s);
}
bool NavCrowd::isStopped(NavAgentId id) const {
    return impl_->state(id).stopped;
}

bool NavCrowd::warp(NavAgentId id, Vec3 position) {
    AgentState& s = impl_->state(id);
    float snapped[3];
    const dtPolyRef ref = impl_->snap(position, snapped);
    if (!ref) return false;
    // The same reset Detour does when it places a new agent, without giving up the agent's slot.
    dtCrowdAgent& ag = impl_->detour(id);
    ag.corridor.reset(ref, snapped);
    ag.boundary.reset();
    ag.partial = false;
    ag.topologyOptTime = 0;
    ag.targetReplanTime = 0;
    ag.nneis = 0;
    ag.ncorners = 0;
    dtVset(ag.dvel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
    dtVset(ag.vel, 0, 0, 0);
    dtVcopy(ag.npos, snapped);
    ag.desiredSpeed = 0;
    ag.state = DT_CROWDAGENT_STATE_WALKING;
    ag.targetState = DT_CROWDAGENT_TARGET_NONE;
    s.arrived = false;
    if (s.hasDestination) {
        float target[3];
        toDetour(s.destination, target);
        impl_->crowd->requestMoveTarget(id, s.destinationRef, target);
        s.remaining = kInfinity;
        s.remainingStale = false;
    }
    impl_->copyFromDetour(id);
    impl_->unplan(s);
    return true;
}

bool NavCrowd::nudge(NavAgentId id, Vec3 position) {
    AgentState& s = impl_->state(id);
    if (!isFinite(position) || s.state == DT_CROWDAGENT_STATE_INVALID) return false;
    dtCrowdAgent& ag = impl_->detour(id);
    if (ag.corridor.getPathCount() == 0) return false;
    float target[3];
    toDetour(position, target);
    if (!ag.corridor.movePosition(target, impl_->mesh.query.get(), &impl_->mesh.filter)) return false;
    dtVcopy(ag.npos, ag.corridor.getPos());
    ag.boundary.reset();
    impl_->copyFromDetour(id);
    impl_->unplan(s);
    return true;
}

Vec3 NavCrowd::position(NavAgentId id) const {
    return fromDetour(impl_->state(id).position);
}

Vec3 NavCrowd::velocity(NavAgentId id) const {
    return fromDetour(impl_->state(id).velocity);
}

float NavCrowd::remainingDistance(NavAgentId id) const {
    impl_->state(id);
    return impl_->remainingNow(id);
}

bool NavCrowd::pathPending(NavAgentId id) const {
    return isPending(impl_->state(id).targetState);
}

bool NavCrowd::hasPath(NavAgentId id) const {
    const AgentState& s = impl_->state(id);
    return s.hasDestination && s.targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavCrowd::hasArrived(NavAgentId id) const {
    return impl_->state(id).arrived;
}

bool NavCrowd::isOnNavMesh(NavAgentId id) const {
    return impl_->state(id).state != DT_CROWDAGENT_STATE_INVALID;
}

void NavCrowd::plan(NavAgentId id) {
    impl_->state(id);
    impl_->planSpeed(id);
}

void NavCrowd::update(float dt) {
    if (dt <= 0) return;
    Impl& c = *impl_;
    // A caller that planned every agent has settled them too (planning asks about the agent first).
    if (c.unplanned > 0) {
        const int n = capacity();
        for (int id = 0; id < n; ++id) {
            AgentState& s = c.agents[static_cast<std::size_t>(id)];
            if (!s.used) continue;
            if (s.settledStep != c.steps) c.settle(id);
            if (s.plannedStep != c.steps) c.planSpeed(id);
        }
    }
    c.crowd->update(dt, nullptr);
    ++c.steps;
    c.unplanned = c.count;
}

}  // namespace hp
