// One kind of ground the player can walk on: its footsteps and how fast the player goes on it.
// Grounds are recognised by the tag of the floor ("Wood", "Dirt", "Concrete").
#pragma once

#include <string>
#include <vector>

#include "player/record_codec.h"

namespace hp {

struct GroundType {
    std::string name;
    std::vector<std::string> footstepsounds;  // clip paths
    float walkSpeed = 5;
    float runSpeed = 10;
    bool canRunHere = false;

    template <class V>
    static void members(V& v) {
        v("name", &GroundType::name);
        v("footstepsounds", &GroundType::footstepsounds);
        v("walkSpeed", &GroundType::walkSpeed);
        v("runSpeed", &GroundType::runSpeed);
        v("canRunHere", &GroundType::canRunHere);
    }
};

template <>
struct Codec<GroundType> : RecordCodec<GroundType> {
    static std::string name() { return "GroundType"; }
};

}  // namespace hp
