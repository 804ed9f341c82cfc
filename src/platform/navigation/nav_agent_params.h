// How one navigation agent moves. Defaults are the usual ones for a walking person.
#pragma once

namespace hp {

struct NavAgentParams {
    float speed = 3.5f;             // top speed, metres per second
    float acceleration = 8.0f;      // metres per second squared, both speeding up and slowing down
    float angularSpeed = 120.0f;    // degrees per second when turning to face the motion
    float stoppingDistance = 0.0f;  // the agent stops this far (along its path) from the destination
    bool autoBraking = true;        // slow down ahead of the destination so as not to overshoot it
    float radius = 0.5f;            // for keeping agents apart
    float height = 2.0f;
    // How carefully the agent steers around the others: 0 not at all (agents still push each other
    // apart), 1 low, 2 medium, 3 good, 4 high. Lower is cheaper; background crowds rarely need more than 1.
    int avoidanceQuality = 4;
};

}  // namespace hp
