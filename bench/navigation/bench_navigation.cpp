// Navmesh build and crowd update on a school floor, each beside a bare Detour loop doing the same work.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bare_recast_build.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/navigation/internal/detour_mesh.h"
#include "platform/navigation/nav_crowd.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation_system.h"
#include "platform/navigation/register_navigation_types.h"
#include "school_floor.h"

namespace hp::bench {
namespace {

// The time step every crowd loop here advances by, and the base of the arrivals counters: 3600
// iterations make one simulated minute.
constexpr float kDt = 1.0f / 60.0f;
// Agent i starts on spot i, so this must not exceed the 18 spots schoolSpots returns.
constexpr int kAgents = 10;

// Throws with the builder's message when no mesh comes back, so the benchmarks below can
// dereference the result without a check.
std::unique_ptr<NavMesh> schoolMesh() {
    NavMeshBuild b = NavMesh::build(schoolFloor());
    if (!b.mesh) throw std::runtime_error(b.error);
    return std::move(b.mesh);
}

void BM_BuildSchoolNavMesh(benchmark::State& state) {
    // Made once outside the loop, so the timing covers the build and not the making of its input.
    const NavGeometry geometry = schoolFloor();
    int polygons = 0;
    for (auto _ : state) {
        // The result is scoped to the iteration, so freeing the mesh is timed too. bareRecastBuild
        // also frees its data before it returns, which keeps the two figures comparable.
        NavMeshBuild b = NavMesh::build(geometry);
        // A failed build does not stop the run; it shows up as -1 in the polygons counter, where
        // the bare version reports 0.
        polygons = b.mesh ? b.mesh->polygonCount() : -1;
        benchmark::DoNotOptimize(polygons);
    }
    state.counters["polygons"] = polygons;
    state.counters["triangles"] = static_cast<double>(geometry.triangleCount());
}
BENCHMARK(BM_BuildSchoolNavMesh)->Unit(benchmark::kMillisecond);

// The same build written straight against Recast and Detour.
void BM_BuildSchoolNavMesh_BareRecast(benchmark::State& state) {
    const NavGeometry geometry = schoolFloor();
    int polygons = 0;
    for (auto _ : state) {
        polygons = bareRecastBuild(geometry);
        benchmark::DoNotOptimize(polygons);
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_BuildSchoolNavMesh_BareRecast)->Unit(benchmark::kMillisecond);

// Ten agents walking between classrooms and the corridor; each picks the next spot on arrival.
void BM_CrowdUpdate10_NavCrowd(benchmark::State& state) {
    // Declared before the crowd that is built on it, so it is destroyed after the crowd.
    auto mesh = schoolMesh();
    NavCrowd crowd(*mesh);
    const std::vector<Vec3> spots = schoolSpots();
    std::vector<NavAgentId> ids;
    std::vector<std::size_t> next;
    for (int i = 0; i < kAgents; ++i) {
        NavAgentParams params;
        params.radius = 0.4f;
        ids.push_back(crowd.addAgent(spots[static_cast<std::size_t>(i)], params));
        // With ten agents the first targets are spots 7 to 16, none of them an agent's own start.
        // Later steps add 5, which shares no factor with 18, so an agent passes through all the
        // spots before one repeats: 7, 12, 17, then 22 % 18 = 4.
        next.push_back(static_cast<std::size_t>(i + 7) % spots.size());
        crowd.setDestination(ids.back(), spots[next.back()]);
    }
    long arrivals = 0;
    for (auto _ : state) {
        crowd.update(kDt);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (crowd.hasArrived(ids[i])) {
                ++arrivals;
                next[i] = (next[i] + 5) % spots.size();
                crowd.setDestination(ids[i], spots[next[i]]);
            }
        }
    }
    // Arrivals per agent and simulated minute, not wall-clock time. 60 arrivals in 3600 iterations
    // give 60 / 10 / 1 = 6. Comparing it with the bare loop shows whether both crowds really walk
    // alike.
    state.counters["arrivals_per_agent_minute"] =
        static_cast<double>(arrivals) / kAgents / (static_cast<double>(state.iterations()) * kDt / 60.0);
}
BENCHMARK(BM_CrowdUpdate10_NavCrowd)->Unit(benchmark::kMicrosecond);

// The same walk written straight against DetourCrowd (no braking, hold or remaining-distance upkeep).
void BM_CrowdUpdate10_BareDetour(benchmark::State& state) {
    auto mesh = schoolMesh();
    NavMesh::Impl& impl = mesh->impl();
    // The crowd comes from Detour's allocator and so needs dtFreeCrowd as its deleter. It is
    // declared after the mesh, so it goes first and never outlives the dtNavMesh given to init.
    std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowd(dtAllocCrowd(), dtFreeCrowd);
    crowd->init(NavCrowd::kDefaultCapacity, NavCrowd::kMaxAgentRadius, impl.mesh.get());
    const std::vector<Vec3> spots = schoolSpots();
    // Half extents of the search box round a point: 1 to each side in x and z, 2.5 up and down.
    const float extents[3] = {1.0f, 2.5f, 1.0f};
    // Detour takes a target as a polygon plus a point on it, so each spot is first snapped to the
    // nearest polygon. This lookup runs inside the timed loop whenever an agent arrives.
    auto request = [&](int idx, Vec3 target) {
        float in[3], snapped[3];
        toDetour(target, in);
        dtPolyRef ref = 0;
        impl.query->findNearestPoly(in, extents, &impl.filter, &ref, snapped);
        crowd->requestMoveTarget(idx, ref, snapped);
    };
    std::vector<int> idx;
    std::vector<std::size_t> next;
    for (int i = 0; i < kAgents; ++i) {
        dtCrowdAgentParams p{};
        p.radius = 0.4f;
        p.height = 2.0f;
        p.maxAcceleration = 8.0f;
        p.maxSpeed = 3.5f;
        // Both ranges scale with the radius: 0.4 gives 4.8 for neighbours and walls and 12 for
        // path shortcuts.
        p.collisionQueryRange = p.radius * 12.0f;
        p.pathOptimizationRange = p.radius * 30.0f;
        p.separationWeight = 2.0f;
        // The separation weight above has an effect only while DT_CROWD_SEPARATION is set.
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                        DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
        float pos[3];
        toDetour(spots[static_cast<std::size_t>(i)], pos);
        idx.push_back(crowd->addAgent(pos, &p));
        next.push_back(static_cast<std::size_t>(i + 7) % spots.size());
        request(idx.back(), spots[next.back()]);
    }
    long arrivals = 0;
    for (auto _ : state) {
        crowd->update(kDt, nullptr);
        for (std::size_t i = 0; i < idx.size(); ++i) {
            const dtCrowdAgent* ag = crowd->getAgent(idx[i]);
            // A fresh request leaves the valid state until the crowd has found a path, so a target
            // still being planned cannot count as reached. The distance is taken in the ground
            // plane, ignoring height.
            if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && dtVdist2D(ag->npos, ag->targetPos) < 0.3f) {
                ++arrivals;
                next[i] = (next[i] + 5) % spots.size();
                request(idx[i], spots[next[i]]);
            }
        }
    }
    state.counters["arrivals_per_agent_minute"] =
        static_cast<double>(arrivals) / kAgents / (static_cast<double>(state.iterations()) * kDt / 60.0);
}
BENCHMARK(BM_CrowdUpdate10_BareDetour)->Unit(benchmark::kMicrosecond);

// The same walk through the engine: NavMeshAgent components on objects, moved and turned by the system.
void BM_NavigationSystemAdvance10(benchmark::State& state) {
    Engine engine;
    registerNavigationTypes(engine.registry());
    // The callback replaces the geometry it is handed with the school floor, so no wall objects
    // have to exist in the engine.
    auto& nav = engine.addSystem(
        std::make_unique<NavigationSystem>([](Engine&, NavGeometry& g) { g = schoolFloor(); }));
    const std::vector<Vec3> spots = schoolSpots();
    std::vector<NavMeshAgent*> agents;
    std::vector<std::size_t> next;
    for (int i = 0; i < kAgents; ++i) {
        GameObject& o = engine.createObject("Student" + std::to_string(i));
        o.transform().setPosition(spots[static_cast<std::size_t>(i)]);
        auto& agent = o.addComponent<NavMeshAgent>();
        agent.radius = 0.4f;
        agents.push_back(&agent);
    }
    // Built after the agents exist and before any destination is set; a failure ends the run with
    // the build's error.
    if (!nav.rebuild()) throw std::runtime_error(nav.lastBuildError());
    for (int i = 0; i < kAgents; ++i) {
        next.push_back(static_cast<std::size_t>(i + 7) % spots.size());
        agents[static_cast<std::size_t>(i)]->setDestination(spots[next.back()]);
    }
    for (auto _ : state) {
        // Advances the navigation system alone, not a whole engine frame.
        nav.advance(kDt);
        for (std::size_t i = 0; i < agents.size(); ++i) {
            NavMeshAgent& a = *agents[i];
            // The pending test comes first, so the remaining distance is read only once the path
            // to the current spot is ready.
            if (!a.pathPending() && a.remainingDistance() <= 0.05f) {
                next[i] = (next[i] + 5) % spots.size();
                a.setDestination(spots[next[i]]);
            }
        }
    }
}
BENCHMARK(BM_NavigationSystemAdvance10)->Unit(benchmark::kMicrosecond);

// A path from one end of the school to the other, as the runner's walk-to asks for.
void BM_FindPathAcrossSchool_NavMesh(benchmark::State& state) {
    auto mesh = schoolMesh();
    std::size_t corners = 0;
    for (auto _ : state) {
        // These ends equal the first and last of schoolSpots, in opposite corner classrooms, so
        // the route has to pass two doorways and the corridor.
        const std::vector<Vec3> path = mesh->findPath({5, 0, 1.2f}, {55, 0, 38.8f});
        corners = path.size();
        benchmark::DoNotOptimize(corners);
    }
    state.counters["corners"] = static_cast<double>(corners);
}
BENCHMARK(BM_FindPathAcrossSchool_NavMesh)->Unit(benchmark::kMicrosecond);

void BM_FindPathAcrossSchool_BareDetour(benchmark::State& state) {
    auto mesh = schoolMesh();
    NavMesh::Impl& impl = mesh->impl();
    const float extents[3] = {1.0f, 2.5f, 1.0f};
    const float from[3] = {5, 0, 1.2f}, to[3] = {55, 0, 38.8f};
    // Both buffers are allocated once and reused by each iteration. Their sizes repeat the limits
    // passed below, 2048 polygons and 512 corners of three floats, so change each pair together.
    std::vector<dtPolyRef> polys(2048);
    std::vector<float> straight(512 * 3);
    int corners = 0;
    for (auto _ : state) {
        dtPolyRef startRef = 0, endRef = 0;
        float start[3], end[3];
        // Snapping both ends is timed, since findPath works from polygon references.
        impl.query->findNearestPoly(from, extents, &impl.filter, &startRef, start);
        impl.query->findNearestPoly(to, extents, &impl.filter, &endRef, end);
        int n = 0;
        // The search yields a chain of n polygons; findStraightPath then pulls the shortest line
        // through that chain and writes its corners.
        impl.query->findPath(startRef, endRef, start, end, &impl.filter, polys.data(), &n, 2048);
        impl.query->findStraightPath(start, end, polys.data(), n, straight.data(), nullptr, nullptr, &corners,
                                     512);
        benchmark::DoNotOptimize(corners);
    }
    state.counters["corners"] = corners;
}
BENCHMARK(BM_FindPathAcrossSchool_BareDetour)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hp::bench
