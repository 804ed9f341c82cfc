/*
 * Builds scene objects as JSON, joins them into one scene text and gives a loaded fixture access
 * to the live result. threatScene puts the floor, level manager, canvas and player first, then the
 * caller's extras, and dumps the list for ThreatFixture::load. The fixture's accessors look
 * components up by the names written here, and the tests use the same names in their paths, so a
 * renamed object has to be renamed in all three places.
 */
#include "threat_scene.h"

#include <algorithm>

#include "level/game_manager.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_system.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "threats/grim_enemy.h"
#include "threats/grim_hiding.h"

namespace hp::test {

json vec(Vec3 v) {
    return json::array({v.x, v.y, v.z});
}

// The one state has no transitions, so tests follow the enemy through parameter values such as
// getBool("SittingSleeping") and not through animation states.
json enemyController() {
    return {{"parameters",
             {{{"name", "isChasing"}, {"type", "bool"}},
              {{"name", "Run"}, {"type", "bool"}},
              {{"name", "MovingAttack"}, {"type", "bool"}},
              {{"name", "Attack"}, {"type", "bool"}},
              {{"name", "AttackType"}, {"type", "float"}},
              {{"name", "SittingSleeping"}, {"type", "bool"}}}},
            {"states", {{{"name", "Idle"}}}}};
}

// The box is 1 high and centred at y -0.5, which puts its top face at y 0, where the teachers
// stand. A halfSize of 20 covers x and z from -20 to 20.
json floorObject(float halfSize) {
    return {
        {"name", "Floor"},
        {"position", vec({0, -0.5f, 0})},
        {"components",
         {{{"type", "BoxCollider"}, {"size", vec({halfSize * 2, 1, halfSize * 2})}, {"walkable", true}}}}};
}

// With `started` false the level waits until a test calls LevelStarted(), which is how the timers
// are checked before the start.
json gameManagerObject(bool started) {
    return {{"name", "GameManager"},
            {"components",
             {{{"type", "GameManager"}, {"gameStarted", started}, {"isTimedLevel", false}},
              {{"type", "AudioSource"}, {"playOnAwake", false}}}}};
}

json hudObject() {
    return {{"name", "Canvas"},
            {"components", {{{"type", "Canvas"}}}},
            {"children",
             {{{"name", "icon_hiding"},
               {"components",
                {{{"type", "RectTransform"}},
                 {{"type", "UiImage"}},
                 {{"type", "CanvasGroup"}, {"alpha", 0}},
                 {{"type", "Grim_UIFade"}}}}}}}};
}

// Child order matters: a test removes the throwing hand through children[2] and then children[0],
// meaning CamHolder and its Camera. The caught model starts inactive so that a catch visibly
// switches it on.
json playerObject(Vec3 position) {
    return {{"name", "Player"},
            {"tag", "Player"},
            {"position", vec(position)},
            {"components",
             {{{"type", "CharacterController"}, {"radius", 0.4}, {"height", 1.8}},
              {{"type", "Grim_Hiding"}},
              {{"type", "Grim_KeyManager"}},
              {{"type", "Grim_UITextManager"},
               {"d_NegativeUse", "It's locked."},
               {"d_ImpossibleUse", "It's jammed."}}}},
            {"children",
             {{{"name", "BodyModel"}},
              {{"name", "PlayerCaughtModel"}, {"active", false}},
              {{"name", "CamHolder"},
               {"components", {{{"type", "Grim_HeadBob"}}}},
               {"children",
                {{{"name", "Camera"},
                  {"tag", "MainCamera"},
                  {"position", vec({0, 0.7f, 0})},
                  {"components", {{{"type", "Camera"}}, {{"type", "AudioListener"}}}},
                  {"children", {{{"name", "ThrowAnimation"}}}}}}}}}}};
}

// The sight box is given relative to the teacher: size {2, 2, 2} centred at {0, 1, 3} covers x
// -1..1, y 0..2 and z 2..4 in front of it. `detection` names the script placed on that box.
json teacherObject(const std::string& name, Vec3 position, const json& enemyFields, Vec3 sightSize,
                   Vec3 sightCenter, const std::string& detection) {
    // Minimum and maximum speeds are equal, so a pick between them can only give one value.
    json enemy = {{"type", "Grim_Enemy"},
                  {"minSpeed", 2},
                  {"maxSpeed", 2},
                  {"minRunSpeed", 4},
                  {"maxRunSpeed", 4},
                  {"runDistance", 6},
                  {"chaseDistance", 8},
                  {"PlayerAlive", true},
                  {"timeToAttack", 1},
                  {"attackSounds", {"Audio/Attack"}},
                  {"attackAS", "./AttackAudio"},
                  {"footstepsSounds", {"Audio/EnemyFootstep1", "Audio/EnemyFootstep2"}},
                  {"footstepsAS", "./StepsAudio"},
                  {"spottedSounds", {"Audio/Spotted"}},
                  {"spottedAS", "./SpottedAudio"},
                  {"musicSounds", {"Audio/ChaseMusic"}},
                  {"musicAS", "./MusicAudio"},
                  {"maxVolume", 0.8}};
    // Overrides replace whole top-level fields and leave the others: {"chaseDistance": 3} replaces
    // the 8 but keeps runDistance 6. The merge comes before the path step below, so an overriding
    // "./" audio path is expanded too.
    if (enemyFields.is_object()) enemy.update(enemyFields);
    auto audio = [](const std::string& n) {
        return json{{"name", n}, {"components", {{{"type", "AudioSource"}, {"playOnAwake", false}}}}};
    };
    // Children are addressed relative to the teacher: the scene names them by path.
    for (auto* key : {"attackAS", "footstepsAS", "spottedAS", "musicAS"})
        if (enemy[key].is_string() && enemy[key].get<std::string>().rfind("./", 0) == 0)
            enemy[key] = name + "/" + enemy[key].get<std::string>().substr(2);
    // SightCollider has to stay the first child, because detentionTeacher in the watcher tests
    // reaches it as children[0]. The caught camera and its listener start disabled, leaving the
    // view to the player's camera until a catch.
    return {{"name", name},
            {"tag", "Enemy"},
            {"position", vec(position)},
            {"components",
             {{{"type", "NavMeshAgent"},
               {"speed", 2},
               {"radius", 0.4},
               {"acceleration", 20},
               {"angularSpeed", 360}},
              {{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 1.8}, {"center", vec({0, 0.9f, 0})}},
              {{"type", "Animator"}, {"controller", enemyController()}},
              {{"type", "Grim_Billboard"}, {"enabled", false}},
              enemy}},
            {"children",
             {{{"name", "SightCollider"},
               {"components",
                {{{"type", "BoxCollider"},
                  {"isTrigger", true},
                  {"size", vec(sightSize)},
                  {"center", vec(sightCenter)}},
                 {{"type", detection}}}}},
              {{"name", "SightColliderVisible"}},
              {{"name", "CaughtCam"},
               {"position", vec({0, 1.7f, 0.3f})},
               {"components",
                {{{"type", "Camera"}, {"enabled", false}}, {{"type", "AudioListener"}, {"enabled", false}}}}},
              audio("AttackAudio"),
              audio("StepsAudio"),
              audio("SpottedAudio"),
              audio("MusicAudio")}}};
}

// Centre y 1 with height 2 makes the trigger reach from the floor to y 2, in the way of an agent
// walking there.
json waypointObject(const std::string& name, Vec3 position) {
    return {{"name", name},
            {"tag", "Waypoint"},
            {"position", vec(position)},
            {"components",
             {{{"type", "BoxCollider"},
               {"isTrigger", true},
               {"size", vec({1, 2, 1})},
               {"center", vec({0, 1, 0})}},
              {{"type", "GoToNextPoint"}}}}};
}

// The centre is fixed at y 1, so a zone of height 2 stands exactly on the floor; a taller one also
// reaches below it.
json hidingZoneObject(const std::string& name, Vec3 position, Vec3 size, bool showGui, bool haveTrigger) {
    return {{"name", name},
            {"position", vec(position)},
            {"components",
             {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", vec(size)}, {"center", vec({0, 1, 0})}},
              {{"type", "Grim_HidingZone"}, {"ShowGUI", showGui}, {"HaveTrigger", haveTrigger}}}}};
}

// A lone object is appended as it is, since looping over it would yield its field values instead.
// An array is appended item by item, and an empty one adds nothing.
std::string threatScene(const json& extra, Vec3 playerAt, bool started) {
    json objects =
        json::array({floorObject(), gameManagerObject(started), hudObject(), playerObject(playerAt)});
    if (extra.is_object())
        objects.push_back(extra);
    else
        for (auto& o : extra) objects.push_back(o);
    return json{{"objects", objects}}.dump();
}

void ThreatFixture::putPlayer(Vec3 p) {
    player().transform().setPosition(p);
}
Grim_Hiding& ThreatFixture::hiding() {
    return component<Grim_Hiding>("Player");
}
GameManager& ThreatFixture::gm() {
    return component<GameManager>("GameManager");
}
Grim_Enemy& ThreatFixture::enemy(const std::string& name) {
    return component<Grim_Enemy>(name);
}
Animator& ThreatFixture::animator(const std::string& name) {
    return component<Animator>(name);
}
NavMeshAgent& ThreatFixture::agent(const std::string& name) {
    return component<NavMeshAgent>(name);
}

// Counts whole lines that are equal to `line`; a longer line that merely contains it does not
// count.
int ThreatFixture::logCount(const std::string& line) {
    const auto& lines = engine().log().lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// Counts starts, not sounds still playing, so a clip started twice gives 2.
int ThreatFixture::soundCount(const std::string& clip) {
    int n = 0;
    for (const auto& s : game().audio().startedSounds())
        if (s.clip == clip) ++n;
    return n;
}

}  // namespace hp::test
