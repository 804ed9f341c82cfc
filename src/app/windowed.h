// The game in a window: SDL window and GL renderer, keyboard, mouse, touch and gamepads, sound.
#pragma once

#include "app/runner_options.h"

namespace hp {
int runWindowed(const RunnerOptions& options, const char* argv0);
}
