// A school floor full of patrolling characters for the crowd benchmark: classrooms on both sides of a
// corridor, desks in every room, and N characters built like the game's teachers (navigation agent,
// capsule body, a few boxes to draw, a child "SightCollider" trigger with a script that watches for the
// player). Ten characters share each classroom, each walking its own loop around the desks, half of them
// one way round and half the other, so their sight volumes sweep over each other all the time.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/engine.h"

namespace hp::bench {

struct CrowdOptions {
    int characters = 10;
    bool manifoldTriggers = false;  // the physics path the engine had before (contact manifolds)
    bool skipDrawing = true;        // headless with nothing to show: no render snapshot
    int avoidanceQuality = 4;
    int perClassroom = 10;
    int navigationSubsteps = 0;  // navigation steps per physics step; 0 keeps the engine's default
};

struct SchoolCrowd {
    explicit SchoolCrowd(const CrowdOptions& options);
    ~SchoolCrowd();
    void frame();  // one engine frame at 60 fps
    // Characters whose object moved since the last call (and resets the count).
    int movedSinceLastLook();

    CrowdOptions options;
    std::unique_ptr<Engine> engine;
    std::vector<GameObject*> characters;
    std::vector<Vec3> lastPositions;
};

}  // namespace hp::bench
