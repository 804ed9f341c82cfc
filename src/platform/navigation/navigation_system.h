// The navigation module in the frame: builds the navmesh when a scene has loaded, then moves every
// enabled NavMeshAgent on it and writes the result to the agents' objects.
//
// Agents move on a fixed clock of their own, substeps() navigation steps to each physics step, lined up
// with the physics steps: before each physics step they are brought to that step's time, and at the
// frame's navigation slot to the last whole substep the frame has reached. So a patrol walks the same
// path, reaches its waypoint triggers at the same physics step and is at the same place at the same time
// at any frame rate. Between navigation steps each agent's object is drawn ahead of its last step along
// its velocity (turning as it would) to the frame's own time, so motion stays smooth at any frame rate;
// the next step starts from the step's own state, never from the drawn pose, and physics and the
// physics-step hooks see only step states.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/system.h"
#include "platform/navigation/nav_build_settings.h"
#include "platform/navigation/nav_geometry.h"

namespace hp {

class NavMesh;
class NavCrowd;
class NavMeshAgent;
class Transform;

// Adds the scene's walkable floors and obstacles to a navmesh source.
using NavGeometrySource = std::function<void(Engine&, NavGeometry&)>;

class NavigationSystem : public System {
  public:
    // By default the level geometry is read from the scene's static box colliders
    // (see nav_scene_geometry.h).
    NavigationSystem();
    explicit NavigationSystem(NavGeometrySource source, NavBuildSettings settings = {});
    ~NavigationSystem() override;

    void afterSceneLoad() override;
    void beforeSceneUnload() override;
    void beforePhysicsStep(float step) override;
    void advance(float dt) override;
    // Navigation steps to each physics step. One step per physics step keeps DetourCrowd's cost a
    // quarter of four (the crowd is most of a busy frame) and looks the same with the drawn pose run
    // ahead between steps (see docs/performance.md, "A crowded school").
    static constexpr int kDefaultSubsteps = 1;
    static constexpr int kMaxSubsteps = 8;
    int substeps() const { return substeps_; }
    // 1 to kMaxSubsteps (clamped). The agents' clock starts again from the next frame.
    void setSubsteps(int substeps);
    int advanceOrder() const override { return -100; }  // before animation reads the agents' motion

    // Builds the navmesh again from the current scene (afterSceneLoad does this). False when the scene
    // has no navmesh; the reason is logged once.
    bool rebuild();
    // Drops the navmesh; agents stay where they are until the next build.
    void clear();

    NavMesh* navMesh() const { return mesh_.get(); }
    NavCrowd* crowd() const { return crowd_.get(); }
    const std::string& lastBuildError() const { return lastError_; }

    // Path corners from `from` to `to` on the current navmesh (empty without one); for the runner's
    // walk-to and for scripts that steer the player.
    std::vector<Vec3> findPath(Vec3 from, Vec3 to) const;

    // Called by NavMeshAgent when it is switched on or off.
    void addAgent(NavMeshAgent& agent);
    void removeAgent(NavMeshAgent& agent);
    // Sends an agent that is in the crowd toward a destination (NavMeshAgent::setDestination).
    bool sendAgent(NavMeshAgent& agent, Vec3 target);
    // Moves an agent's object to its position on the mesh at once (NavMeshAgent::warp).
    bool warpAgent(NavMeshAgent& agent, Vec3 position);

  private:
    // An agent as the system's passes over the agents need it, side by side with the others: what the
    // system last wrote to the object (a difference means someone else moved or turned it), where the agent
    // was at its last navigation step and how it was moving then (the drawn pose runs ahead of it between
    // steps).
    struct Tracked {
        NavMeshAgent* agent = nullptr;
        Transform* transform = nullptr;
        int crowdId = -1;  // the agent's crowdId_
        bool onMesh = false;
        float angularSpeed = 0;  // the agent's, as of the last step
        Vec3 velocity;
        Vec3 lastWrittenPosition;
        Vec3 stepPosition;
        Quat lastWrittenRotation;
        Quat stepRotation;
    };

    Tracked* tracked(const NavMeshAgent& agent);
    void placeInCrowd(Tracked& agent);
    // The scene setting "crowdCapacity" (default NavCrowd::kDefaultCapacity), logged when out of range.
    int sceneCrowdCapacity();
    void writeBack(Tracked& agent, float dt);
    // Draws every agent `ahead` seconds past its last step: position along its velocity, facing turned
    // toward it. Objects someone else moved or turned since the system wrote them are left for the next
    // step to take up.
    void drawAhead(float ahead);
    // Runs fixed navigation steps until `target` of them have run since start.
    void stepTo(std::int64_t target);
    void step(float dt);
    void reportMissingMesh();

    NavGeometrySource source_;
    NavBuildSettings settings_;
    std::unique_ptr<NavMesh> mesh_;
    std::unique_ptr<NavCrowd> crowd_;  // declared after the mesh: destroyed first
    std::vector<Tracked> agents_;
    std::string lastError_;
    bool missingReported_ = false;
    std::int64_t stepsDone_ = -1;  // navigation steps since start; -1 until the first frame
    int substeps_ = kDefaultSubsteps;
};

}  // namespace hp
