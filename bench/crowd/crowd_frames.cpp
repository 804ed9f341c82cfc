// Runs the crowd scene of school_crowd.h for a fixed number of frames after the usual three seconds of
// warm-up, for profilers that count rather than time (valgrind's cachegrind, perf record): run it twice
// with different frame counts and subtract, and what is left is that many frames. With WATCH it also
// reports how the crowd walked (who stood for half a second, the mean walking speed, the closest two
// characters came), outside the timed frames.
//
//   crowd_frames CHARACTERS FRAMES [AVOIDANCE_QUALITY] [OLD_PATH] [SUBSTEPS] [WATCH]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "school_crowd.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: %s CHARACTERS FRAMES [AVOIDANCE_QUALITY] [OLD_PATH] [SUBSTEPS] [WATCH]\n",
                     argv[0]);
        return 2;
    }
    hp::bench::CrowdOptions options;
    options.characters = std::atoi(argv[1]);
    const int frames = std::atoi(argv[2]);
    options.avoidanceQuality = argc > 3 ? std::atoi(argv[3]) : 4;
    options.manifoldTriggers = argc > 4 && std::atoi(argv[4]) != 0;
    options.skipDrawing = !options.manifoldTriggers;
    options.navigationSubsteps = argc > 5 ? std::atoi(argv[5]) : 0;
    const bool watch = argc > 6 && std::atoi(argv[6]) != 0;
    if (options.characters < 1 || frames < 0) {
        std::fprintf(stderr, "CHARACTERS must be 1 or more and FRAMES 0 or more\n");
        return 2;
    }
    hp::bench::SchoolCrowd crowd(options);
    for (int i = 0; i < 180; ++i) crowd.frame();
    crowd.movedSinceLastLook();
    double timed = 0, walked = 0;
    int fewest = options.characters;
    float closest = 1e9f;
    std::vector<hp::Vec3> before = crowd.lastPositions;
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        crowd.frame();
        timed += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!watch) continue;
        for (std::size_t a = 0; a < crowd.characters.size(); ++a) {
            const hp::Vec3 p = crowd.characters[a]->transform().position();
            walked += std::hypot(p.x - before[a].x, p.z - before[a].z);
            before[a] = p;
            for (std::size_t b = a + 1; b < crowd.characters.size(); ++b) {
                const hp::Vec3 q = crowd.characters[b]->transform().position();
                closest = std::min(closest, std::hypot(p.x - q.x, p.z - q.z));
            }
        }
        if ((i + 1) % 30 == 0) fewest = std::min(fewest, crowd.movedSinceLastLook());
    }
    if (frames > 0) std::printf("%d characters: %.4f ms a frame\n", options.characters, timed / frames);
    if (watch && frames > 0)
        std::printf("fewest walking in half a second %d, mean speed %.3f m/s, closest two %.3f m\n", fewest,
                    walked / (static_cast<double>(frames) / 60.0) / options.characters, closest);
    return 0;
}
