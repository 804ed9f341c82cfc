#include "common/time_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace hp {

std::string formatMinutesSeconds(float t) {
    int minutes = static_cast<int>(std::floor(t / 60.0f));
    int seconds = static_cast<int>(std::trunc(t)) % 60;
    char buf[32];
    // A negative reading keeps its sign on the seconds, as the format does; the level never shows one.
    if (seconds < 0)
        std::snprintf(buf, sizeof buf, "%d:-%02d", minutes, -seconds);
    else
        std::snprintf(buf, sizeof buf, "%d:%02d", minutes, seconds);
    return buf;
}

}  // namespace hp
