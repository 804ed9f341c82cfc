// Two classrooms side by side for the lamp tests: room A from x = -6 to -0.25, room B from 0.25 to 6,
// the wall between them 0.5 m thick, outer walls 0.5 m thick (inner faces at x = +-6 and z = +-4), all
// 3 m high on one 0.2 m floor that runs under both rooms (its top at y = 0). The lamp of room A hangs
// at 2.8 m in its middle.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/physics/static_geometry.h"

namespace hp::test {

struct RoomBox {
    Vec3 centre;
    Vec3 size;
    bool walkable = false;
};

inline constexpr Vec3 kRoomALamp{-3.0f, 2.8f, 0.0f};
inline constexpr float kRoomLampRange = 9.6f;

inline std::vector<RoomBox> twoRooms(bool dividingWall = true) {
    std::vector<RoomBox> boxes = {
        {{0, -0.1f, 0}, {13, 0.2f, 9}, true},  // the floor under both rooms
        {{-6.25f, 1.5f, 0}, {0.5f, 3, 9}},     // west
        {{6.25f, 1.5f, 0}, {0.5f, 3, 9}},      // east
        {{0, 1.5f, 4.25f}, {13, 3, 0.5f}},     // north
        {{0, 1.5f, -4.25f}, {13, 3, 0.5f}},    // south
    };
    if (dividingWall) boxes.push_back({{0, 1.5f, 0}, {0.5f, 3, 8}});
    return boxes;
}

inline StaticBox staticBox(const RoomBox& b) {
    return {b.centre, b.size * 0.5f, Quat::identity(), b.walkable, nullptr};
}

inline std::vector<StaticBox> staticBoxes(const std::vector<RoomBox>& boxes) {
    std::vector<StaticBox> out;
    for (const RoomBox& b : boxes) out.push_back(staticBox(b));
    return out;
}

}  // namespace hp::test
