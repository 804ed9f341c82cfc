#pragma once

#include <functional>
#include <string>

namespace hp {

// Receives diagnostic lines from the outside services; the engine passes its developer log.
using ServiceLogSink = std::function<void(std::string)>;

// Unscaled seconds since start, as last given to the services' update(); stamps every record.
struct ServiceClock {
    double now = 0.0;

    // A moment is reached once the clock is within a microsecond of it, so that a run with a fixed
    // frame time reaches it in the same frame whatever the rounding of the summed frame times.
    bool reached(double moment) const { return now >= moment - 1e-6; }
};

}  // namespace hp
