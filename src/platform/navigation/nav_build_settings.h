// How finely the navmesh is sampled and which agent it is made for (one mesh serves every agent).
#pragma once

namespace hp {

struct NavBuildSettings {
    float cellSize = 0.2f;       // horizontal sample size, metres
    float cellHeight = 0.1f;     // vertical sample size, metres
    float agentRadius = 0.4f;    // the mesh keeps this far from walls
    float agentHeight = 2.0f;    // clearance needed under ceilings
    float agentMaxClimb = 0.4f;  // steps up to this height are walkable
    float maxSlopeDegrees = 45.0f;
    float minRegionSize = 1.6f;    // islands of walkable floor smaller than this square are dropped, metres
    float mergeRegionSize = 4.0f;  // regions smaller than this square merge with neighbours, metres
    float maxEdgeLength = 12.0f;   // metres
    float maxEdgeError = 1.3f;     // how far simplified edges may stray, in cells
    // Guard against a runaway build: grids larger than this many cells are refused.
    long long maxGridCells = 16'000'000;
};

}  // namespace hp
