// The navigation module in the frame: builds the navmesh when a scene has loaded, then moves every
// enabled NavMeshAgent on it each frame and writes the result to the agents' objects.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/system.h"
#include "platform/navigation/nav_build_settings.h"
#include "platform/navigation/nav_geometry.h"

namespace hp {

class NavMesh;
class NavCrowd;
class NavMeshAgent;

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
    void advance(float dt) override;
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
    void placeInCrowd(NavMeshAgent& agent);
    // The scene setting "crowdCapacity" (default NavCrowd::kDefaultCapacity), logged when out of range.
    int sceneCrowdCapacity();
    void writeBack(NavMeshAgent& agent, float dt);
    void reportMissingMesh();

    NavGeometrySource source_;
    NavBuildSettings settings_;
    std::unique_ptr<NavMesh> mesh_;
    std::unique_ptr<NavCrowd> crowd_;  // declared after the mesh: destroyed first
    std::vector<NavMeshAgent*> agents_;
    std::string lastError_;
    bool missingReported_ = false;
};

}  // namespace hp
