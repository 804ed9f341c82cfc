// Small scenes for the threat tests: a walkable floor, the level manager, the hiding icon on a canvas,
// a player (capsule mover, hidden state, body and caught models, camera rig with the main camera), and
// builders for teachers with sight volumes, waypoints and hiding zones. Everything runs with the real
// physics and navigation at 1/60 s frames.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "support/game_fixture.h"

namespace hp {
class GameManager;
class Grim_Hiding;
class Grim_Enemy;
class Animator;
class NavMeshAgent;
}  // namespace hp

namespace hp::test {

using nlohmann::json;

json vec(Vec3 v);
// The parameters every enemy animator declares, plus "SittingSleeping" for the detention teacher.
json enemyController();
json floorObject(float halfSize = 20);
json gameManagerObject(bool started = true);
json hudObject();
json playerObject(Vec3 position);
// A teacher at `position` (tag "Enemy", agent, capsule, animator, billboard, caught camera "CaughtCam")
// with a sight volume child "SightCollider" of `sightSize` centred `sightCenter` ahead of it.
json teacherObject(const std::string& name, Vec3 position, const json& enemyFields,
                   Vec3 sightSize = {2, 2, 2}, Vec3 sightCenter = {0, 1, 3},
                   const std::string& detection = "PlayerDetected");
json waypointObject(const std::string& name, Vec3 position);
json hidingZoneObject(const std::string& name, Vec3 position, Vec3 size, bool showGui = true,
                      bool haveTrigger = true);
// A scene text of the usual objects plus `extra`.
std::string threatScene(const json& extra, Vec3 playerAt = {0, 1, -15}, bool started = true);

class ThreatFixture : public GameFixture {
  public:
    using GameFixture::GameFixture;
    void load(const std::string& text, const std::string& as = "Fixture") { loadSceneText(text, as); }
    GameObject& player() { return object("Player"); }
    // Moves the player (its mover follows at the next physics step).
    void putPlayer(Vec3 p);
    Grim_Hiding& hiding();
    GameManager& gm();
    Grim_Enemy& enemy(const std::string& name);
    Animator& animator(const std::string& name);
    NavMeshAgent& agent(const std::string& name);
    int logCount(const std::string& line);
    int soundCount(const std::string& clip);
    // Runs until `done` holds (at most `maxFrames`); returns the frames run.
    template <class F>
    int runUntil(F done, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return i;
            frames(1);
        }
        return maxFrames;
    }
};

}  // namespace hp::test
