#include "app/windowed.h"

#include <iostream>

namespace hp {

int runWindowed(const RunnerOptions& options, const char* argv0) {
    (void)options;
    (void)argv0;
    std::cerr << "hallpass: the windowed game is not built yet; run with --headless\n";
    return 1;
}

}  // namespace hp
