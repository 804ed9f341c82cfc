#include "platform/navigation/navigation_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_crowd.h"
#include "platform/navigation/nav_facing.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_scene_geometry.h"

namespace hp {
namespace {

// An object moved sideways by more than this since the system last placed it was moved by someone
// else, and the agent follows. Moves up to kShove (physics settling a body, a push) slide the agent along
// the mesh and keep its path and speed; farther ones (a teleport) place it anew. Height changes alone are
// ignored (a falling rigid body, say): the agent puts its object back on the mesh anyway; moving an agent
// to another floor straight above takes NavMeshAgent::warp.
constexpr float kMovedElsewhere = 1e-3f;
constexpr float kShove = 0.5f;

Vec3 lift(float baseOffset) {
    return {0, baseOffset, 0};
}

}  // namespace

NavigationSystem::NavigationSystem() : NavigationSystem(collectSceneGeometry) {}

NavigationSystem::NavigationSystem(NavGeometrySource source, NavBuildSettings settings)
    : source_(std::move(source)), settings_(settings) {}

NavigationSystem::~NavigationSystem() {
    for (Tracked& a : agents_) {
        a.agent->system_ = nullptr;
        a.agent->crowdId_ = kNoNavAgent;
    }
}

void NavigationSystem::afterSceneLoad() {
    rebuild();
}

void NavigationSystem::beforeSceneUnload() {
    clear();
}

void NavigationSystem::clear() {
    for (Tracked& a : agents_) a.agent->crowdId_ = a.crowdId = kNoNavAgent;
    crowd_.reset();
    mesh_.reset();
    lastError_.clear();
    missingReported_ = false;
}

bool NavigationSystem::rebuild() {
    clear();
    // A loaded scene starts the physics steps afresh; the agents' clock starts with them.
    stepsDone_ = engine().time().fixedStepCount * substeps_;
    // Agents switched on before this system joined the engine have not signed up yet.
    for (NavMeshAgent* agent : engine().findComponents<NavMeshAgent>()) {
        if (agent->isActiveAndEnabled() && !agent->system_) addAgent(*agent);
    }
    NavGeometry geometry;
    if (source_) source_(engine(), geometry);
    NavMeshBuild built = NavMesh::build(geometry, settings_);
    if (!built.mesh) {
        lastError_ = built.error;
        if (!agents_.empty()) reportMissingMesh();
        return false;
    }
    mesh_ = std::move(built.mesh);
    crowd_ = std::make_unique<NavCrowd>(*mesh_, sceneCrowdCapacity());
    for (Tracked& a : agents_) placeInCrowd(a);
    return true;
}

int NavigationSystem::sceneCrowdCapacity() {
    const Json& settings = engine().sceneSettings();
    if (!settings.is_object() || !settings.contains("crowdCapacity")) return NavCrowd::kDefaultCapacity;
    const Json& asked = settings["crowdCapacity"];
    const std::string scene = "Navigation: scene \"" + engine().activeSceneName() + "\" ";
    if (!asked.is_number_integer() || asked.get<long long>() < 1) {
        engine().log().warn(scene + "setting \"crowdCapacity\" is not a positive whole number; room for " +
                            std::to_string(NavCrowd::kDefaultCapacity) + " agents");
        return NavCrowd::kDefaultCapacity;
    }
    if (asked.get<long long>() > NavCrowd::kMaxCapacity) {
        engine().log().warn(scene + "asks for a crowd of " + std::to_string(asked.get<long long>()) +
                            " agents; it gets " + std::to_string(NavCrowd::kMaxCapacity));
        return NavCrowd::kMaxCapacity;
    }
    return static_cast<int>(asked.get<long long>());
}

void NavigationSystem::reportMissingMesh() {
    if (missingReported_) return;
    missingReported_ = true;
    engine().log().warn("Navigation: scene \"" + engine().activeSceneName() + "\" has no navmesh (" +
                        lastError_ + "); its agents stay where they are");
}

std::vector<Vec3> NavigationSystem::findPath(Vec3 from, Vec3 to) const {
    return mesh_ ? mesh_->findPath(from, to) : std::vector<Vec3>{};
}

NavigationSystem::Tracked* NavigationSystem::tracked(const NavMeshAgent& agent) {
    for (Tracked& a : agents_)
        if (a.agent == &agent) return &a;
    return nullptr;
}

void NavigationSystem::addAgent(NavMeshAgent& agent) {
    if (tracked(agent)) return;
    Tracked& a = agents_.emplace_back();
    a.agent = &agent;
    a.transform = &agent.transform();
    agent.system_ = this;
    agent.crowdId_ = kNoNavAgent;
    if (crowd_) {
        placeInCrowd(a);
    } else if (!lastError_.empty()) {
        reportMissingMesh();
    }
}

void NavigationSystem::removeAgent(NavMeshAgent& agent) {
    if (crowd_ && agent.crowdId_ != kNoNavAgent) crowd_->removeAgent(agent.crowdId_);
    agent.crowdId_ = kNoNavAgent;
    agent.system_ = nullptr;
    std::erase_if(agents_, [&](const Tracked& a) { return a.agent == &agent; });
}

void NavigationSystem::placeInCrowd(Tracked& a) {
    NavMeshAgent& agent = *a.agent;
    const Vec3 at = a.transform->position();
    const NavAgentId id = crowd_->addAgent(at - lift(agent.baseOffset), agent.params());
    a.lastWrittenPosition = a.stepPosition = at;
    if (id == kNoNavAgent) {
        engine().log().warn("Navigation: too many agents, \"" + agent.gameObject().name() +
                            "\" stays put (at most " + std::to_string(crowd_->capacity()) +
                            "; the scene setting \"crowdCapacity\" gives more room)");
        return;
    }
    agent.crowdId_ = a.crowdId = id;
    a.onMesh = crowd_->isOnNavMesh(id);
    a.velocity = crowd_->velocity(id);
    a.angularSpeed = agent.angularSpeed;
    crowd_->setStopped(id, agent.stopped_);
    if (agent.hasPendingDestination_) {
        agent.hasPendingDestination_ = false;
        crowd_->setDestination(id, agent.pendingDestination_);
    }
}

bool NavigationSystem::sendAgent(NavMeshAgent& agent, Vec3 target) {
    return crowd_ && agent.crowdId_ != kNoNavAgent && crowd_->setDestination(agent.crowdId_, target);
}

bool NavigationSystem::warpAgent(NavMeshAgent& agent, Vec3 position) {
    if (!crowd_ || agent.crowdId_ == kNoNavAgent) return false;
    if (!crowd_->warp(agent.crowdId_, position - lift(agent.baseOffset))) return false;
    Tracked& a = *tracked(agent);
    Transform& t = *a.transform;
    t.setPosition(crowd_->position(a.crowdId) + lift(agent.baseOffset));
    a.lastWrittenPosition = a.stepPosition = t.position();
    a.onMesh = crowd_->isOnNavMesh(a.crowdId);
    a.velocity = crowd_->velocity(a.crowdId);
    return true;
}

void NavigationSystem::setSubsteps(int substeps) {
    substeps_ = std::clamp(substeps, 1, kMaxSubsteps);
    stepsDone_ = -1;
}

void NavigationSystem::beforePhysicsStep(float) {
    // The step about to run is counted already: agents reach its time.
    stepTo(engine().time().fixedStepCount * substeps_);
}

void NavigationSystem::advance(float) {
    const Time& time = engine().time();
    const double substep = static_cast<double>(time.fixedDeltaTime) / substeps_;
    // Whole substeps past the last physics step, never as far as the next one (it brings agents there).
    const auto past = std::clamp<std::int64_t>(
        static_cast<std::int64_t>(std::floor((time.fixedStepLag + 1e-7) / substep)), 0, substeps_ - 1);
    stepTo(time.fixedStepCount * substeps_ + past);
    if (crowd_)
        drawAhead(static_cast<float>(std::max(time.fixedStepLag - static_cast<double>(past) * substep, 0.0)));
}

void NavigationSystem::stepTo(std::int64_t target) {
    if (stepsDone_ < 0) stepsDone_ = target;
    const float substep = engine().time().fixedDeltaTime / static_cast<float>(substeps_);
    for (; stepsDone_ < target; ++stepsDone_)
        if (crowd_) step(substep);
    // Nothing runs backwards: a system joining late starts from where the clock is.
    stepsDone_ = std::max(stepsDone_, target);
}

void NavigationSystem::step(float dt) {
    for (Tracked& a : agents_) {
        if (a.crowdId == kNoNavAgent) continue;
        const NavAgentId id = a.crowdId;
        const NavMeshAgent& agent = *a.agent;
        crowd_->setParams(id, agent.params());
        crowd_->setStopped(id, agent.stopped_);
        const Vec3 now = a.transform->position();
        const Vec3 moved = now - a.lastWrittenPosition;
        const float sideways = std::hypot(moved.x, moved.z);
        if (sideways > kMovedElsewhere) {
            // A shove moves the agent from where its last step left it (the drawn pose may be ahead of
            // that); a teleport puts it where it was put.
            const Vec3 shoved = a.stepPosition + moved - lift(agent.baseOffset);
            if (sideways > kShove || !crowd_->nudge(id, shoved)) {
                crowd_->warp(id, now - lift(agent.baseOffset));
            }
        }
        crowd_->plan(id);  // while the crowd has the agent at hand
    }
    crowd_->update(dt);
    for (Tracked& a : agents_) {
        if (a.crowdId != kNoNavAgent) writeBack(a, dt);
    }
}

void NavigationSystem::writeBack(Tracked& a, float dt) {
    const NavAgentId id = a.crowdId;
    Transform& t = *a.transform;
    const Quat rotation = t.rotation();
    // Turned by someone else since the system last wrote it: the turn starts from there.
    const Quat from = rotation == a.lastWrittenRotation ? a.stepRotation : rotation;
    a.onMesh = crowd_->isOnNavMesh(id);
    if (!a.onMesh) {
        a.lastWrittenPosition = a.stepPosition = t.position();
        a.lastWrittenRotation = a.stepRotation = rotation;
        return;
    }
    const Vec3 onMesh = crowd_->position(id) + lift(a.agent->baseOffset);
    if (distance(onMesh, t.position()) > 1e-6f) t.setPosition(onMesh);
    a.velocity = crowd_->velocity(id);
    a.angularSpeed = a.agent->angularSpeed;
    const Quat facing = turnTowardsMotion(from, a.velocity, a.angularSpeed, dt);
    if (!(facing == rotation)) t.setRotation(facing);
    a.lastWrittenPosition = a.stepPosition = t.position();
    a.stepRotation = facing;
    a.lastWrittenRotation = t.rotation();
}

// Reads only the tracked records and the objects' transforms: the velocity is the last step's (or a warp's),
// which is all that changes it between steps, and a new turning speed is taken up at the next step like
// every other setting of the agent.
void NavigationSystem::drawAhead(float ahead) {
    for (Tracked& a : agents_) {
        if (a.crowdId == kNoNavAgent || !a.onMesh) continue;
        Transform& t = *a.transform;
        if (t.position() == a.lastWrittenPosition) {
            const Vec3 drawn = a.stepPosition + a.velocity * ahead;
            if (!(drawn == t.position())) t.setPosition(drawn);
            a.lastWrittenPosition = t.position();
        }
        const Quat rotation = t.rotation();
        if (rotation == a.lastWrittenRotation) {
            const Quat drawn = turnTowardsMotion(a.stepRotation, a.velocity, a.angularSpeed, ahead);
            if (!(drawn == rotation)) t.setRotation(drawn);
            a.lastWrittenRotation = t.rotation();
        }
    }
}

}  // namespace hp
