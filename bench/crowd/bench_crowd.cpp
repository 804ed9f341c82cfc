// Frame cost against the number of patrolling characters on a school floor (school_crowd.h), with the
// engine as it is and, in the same loop, with the trigger path it had before: Bullet's contact manifolds
// for trigger pairs, a component search per pair, every pair tested, and a render snapshot every frame.
//
//   BM_CrowdSideBySide/N/quality   both scenes stepped alternately, each frame timed on its own; the
//                                  reported time is the new path's, before_ms the old one's
//   BM_OneClassroomSideBySide/N    the same with all N characters in a single classroom
//   BM_CrowdAlone/N/old            one scene on its own (for peak memory: run one row per process)
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

#include "school_crowd.h"

namespace {

using hp::bench::CrowdOptions;
using hp::bench::SchoolCrowd;
using Clock = std::chrono::steady_clock;

constexpr int kWarmUpFrames = 180;  // three seconds: everyone is walking their loop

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
    return o;
}

CrowdOptions newPath(int characters, int perClassroom, int quality) {
    CrowdOptions o;
    o.characters = characters;
    o.perClassroom = perClassroom;
    o.avoidanceQuality = quality;
    return o;
}

void sideBySide(benchmark::State& state, int perClassroom, int quality) {
    const int n = static_cast<int>(state.range(0));
    SchoolCrowd before(oldPath(n, perClassroom));
    SchoolCrowd after(newPath(n, perClassroom, quality));
    for (int i = 0; i < kWarmUpFrames; ++i) {
        before.frame();
        after.frame();
    }
    before.movedSinceLastLook();
    after.movedSinceLastLook();
    double beforeTotal = 0;
    int frames = 0, movedBefore = n, movedAfter = n;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        before.frame();
        const auto t1 = Clock::now();
        after.frame();
        const auto t2 = Clock::now();
        beforeTotal += seconds(t0, t1);
        state.SetIterationTime(seconds(t1, t2));
        if (++frames % 30 == 0) {  // who walked during the last half second
            movedBefore = std::min(movedBefore, before.movedSinceLastLook());
            movedAfter = std::min(movedAfter, after.movedSinceLastLook());
        }
    }
    state.counters["before_ms"] = benchmark::Counter(beforeTotal * 1000.0 / frames);
    state.counters["moving_after"] = movedAfter;
    state.counters["moving_before"] = movedBefore;
}

void BM_CrowdSideBySide(benchmark::State& state) {
    sideBySide(state, 10, static_cast<int>(state.range(1)));
}
BENCHMARK(BM_CrowdSideBySide)
    ->ArgsProduct({{1, 10, 50, 100, 200}, {4, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.5);

void BM_OneClassroomSideBySide(benchmark::State& state) {
    sideBySide(state, static_cast<int>(state.range(0)), 4);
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
    for (auto _ : state) crowd.frame();
    state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_CrowdAlone)->ArgsProduct({{50, 200}, {0, 1}})->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
