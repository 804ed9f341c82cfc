// Runs the crowd scene of school_crowd.h for a fixed number of frames after the usual three seconds of
// warm-up, for profilers that count rather than time (valgrind's cachegrind, perf record): run it twice
// with different frame counts and subtract, and what is left is that many frames.
//
//   crowd_frames CHARACTERS FRAMES [AVOIDANCE_QUALITY] [OLD_PATH]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "school_crowd.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s CHARACTERS FRAMES [AVOIDANCE_QUALITY] [OLD_PATH]\n", argv[0]);
        return 2;
    }
    hp::bench::CrowdOptions options;
    options.characters = std::atoi(argv[1]);
    const int frames = std::atoi(argv[2]);
    options.avoidanceQuality = argc > 3 ? std::atoi(argv[3]) : 4;
    options.manifoldTriggers = argc > 4 && std::atoi(argv[4]) != 0;
    options.skipDrawing = !options.manifoldTriggers;
    if (options.characters < 1 || frames < 0) {
        std::fprintf(stderr, "CHARACTERS must be 1 or more and FRAMES 0 or more\n");
        return 2;
    }
    hp::bench::SchoolCrowd crowd(options);
    for (int i = 0; i < 180; ++i) crowd.frame();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) crowd.frame();
    const auto end = std::chrono::steady_clock::now();
    if (frames > 0)
        std::printf("%d characters: %.4f ms a frame\n", options.characters,
                    std::chrono::duration<double, std::milli>(end - start).count() / frames);
    return 0;
}
