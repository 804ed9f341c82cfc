// Frame cost against the number of patrolling characters on a school floor (school_crowd.h), with the
// engine as it is and, in the same run, with the path it had before: Bullet's contact manifolds for
// trigger pairs, a component search per pair, every pair tested, a render snapshot every frame, and four
// navigation steps per physics step.
//
//   BM_CrowdSideBySide/N/quality/block   both scenes in one loop, taking turns in blocks of `block`
//                                        frames (60: a second of one, then a second of the other; 1:
//                                        every other frame), each frame timed on its own; the reported
//                                        time is the new path's, before_ms the old one's
//   BM_OneClassroomSideBySide/N          the same with all N characters in a single classroom
//   BM_CrowdAlone/N/old                  one scene on its own (for peak memory: run one row per process)
//   BM_CrowdSubsteps/N/substeps          the new path on its own at 1, 2 or 4 navigation steps per
//                                        physics step
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include "school_crowd.h"

namespace {

using hp::bench::CrowdOptions;
using hp::bench::SchoolCrowd;
using Clock = std::chrono::steady_clock;

constexpr int kWarmUpFrames = 180;  // three seconds: everyone is walking their loop
constexpr int kLookEvery = 30;      // who walked is counted over each half second of a scene's frames

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The process's peak resident memory so far, in MiB (VmHWM).
double peakMiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

CrowdOptions oldPath(int characters, int perClassroom) {
    CrowdOptions o;
    o.characters = characters;
    o.perClassroom = perClassroom;
    o.manifoldTriggers = true;
    o.skipDrawing = false;
    o.avoidanceQuality = 4;
    o.navigationSubsteps = 4;
    return o;
}

CrowdOptions newPath(int characters, int perClassroom, int quality) {
    CrowdOptions o;
    o.characters = characters;
    o.perClassroom = perClassroom;
    o.avoidanceQuality = quality;
    return o;
}

// One scene's frames, each timed, and the fewest of its characters seen walking in half a second.
struct TimedScene {
    SchoolCrowd& crowd;
    double total = 0;
    int frames = 0;
    int fewestMoving;

    explicit TimedScene(SchoolCrowd& c) : crowd(c), fewestMoving(c.options.characters) {}
    double frame() {
        const auto t0 = Clock::now();
        crowd.frame();
        const double s = seconds(t0, Clock::now());
        total += s;
        if (++frames % kLookEvery == 0) fewestMoving = std::min(fewestMoving, crowd.movedSinceLastLook());
        return s;
    }
};

void sideBySide(benchmark::State& state, int perClassroom, int quality, int block) {
    const int n = static_cast<int>(state.range(0));
    SchoolCrowd beforeCrowd(oldPath(n, perClassroom));
    SchoolCrowd afterCrowd(newPath(n, perClassroom, quality));
    for (int i = 0; i < kWarmUpFrames; ++i) {
        beforeCrowd.frame();
        afterCrowd.frame();
    }
    beforeCrowd.movedSinceLastLook();
    afterCrowd.movedSinceLastLook();
    TimedScene before(beforeCrowd), after(afterCrowd);
    for (auto _ : state) {
        // Each block of the new scene's frames follows as many of the old one's.
        if (after.frames % block == 0)
            for (int i = 0; i < block; ++i) before.frame();
        state.SetIterationTime(after.frame());
    }
    state.counters["before_ms"] = benchmark::Counter(before.total * 1000.0 / std::max(before.frames, 1));
    state.counters["moving_after"] = after.fewestMoving;
    state.counters["moving_before"] = before.fewestMoving;
}

void BM_CrowdSideBySide(benchmark::State& state) {
    sideBySide(state, 10, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
}
BENCHMARK(BM_CrowdSideBySide)
    ->ArgsProduct({{1, 10, 50, 100, 200}, {4, 1}, {60, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.5);

void BM_OneClassroomSideBySide(benchmark::State& state) {
    sideBySide(state, static_cast<int>(state.range(0)), 4, 60);
}
BENCHMARK(BM_OneClassroomSideBySide)
    ->Arg(10)
    ->Arg(50)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.5);

void BM_CrowdAlone(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    SchoolCrowd crowd(state.range(1) ? oldPath(n, 10) : newPath(n, 10, 4));
    for (int i = 0; i < kWarmUpFrames; ++i) crowd.frame();
    crowd.movedSinceLastLook();
    TimedScene scene(crowd);
    for (auto _ : state) scene.frame();
    state.counters["peak_MiB"] = peakMiB();
    state.counters["moving"] = scene.fewestMoving;
}
BENCHMARK(BM_CrowdAlone)->ArgsProduct({{50, 200}, {0, 1}})->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_CrowdSubsteps(benchmark::State& state) {
    CrowdOptions options = newPath(static_cast<int>(state.range(0)), 10, 4);
    options.navigationSubsteps = static_cast<int>(state.range(1));
    SchoolCrowd crowd(options);
    for (int i = 0; i < kWarmUpFrames; ++i) crowd.frame();
    crowd.movedSinceLastLook();
    TimedScene scene(crowd);
    for (auto _ : state) scene.frame();
    state.counters["moving"] = scene.fewestMoving;
}
BENCHMARK(BM_CrowdSubsteps)->ArgsProduct({{50, 200}, {1, 2, 4}})->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
