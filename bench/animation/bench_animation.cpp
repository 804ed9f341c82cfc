// Frame cost of clip animations and animators on a level's worth of doors and characters, and the cost
// of reading a character's controller.
#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "platform/animation/animation.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/animation/clip_json.h"
#include "platform/animation/controller_json.h"
#include "platform/core/engine.h"

namespace hp::bench {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// The track and pose paths, such as Body/ArmR, and the parameter names must match the objects
// BM_AnimatorsFrame creates and the names it sets. Rename a part or a parameter in both places.
constexpr const char* kTeacher = R"({
  "parameters": [{"name": "isChasing", "type": "bool"}, {"name": "Run", "type": "bool"},
                 {"name": "Attack", "type": "bool"}, {"name": "AttackType", "type": "float"},
                 {"name": "StoneHit", "type": "trigger"}],
  "clips": [{"name": "Swing", "length": 0.6, "wrap": "loop", "events": [{"time": 0.3, "op": "Hit"}],
             "tracks": [{"path": "Body/ArmR", "property": "rotation",
                         "keys": [[0, [-60, 0, 0]], [0.3, [-150, 0, 0]], [0.6, [-60, 0, 0]]]}]},
            {"name": "Walk", "length": 1, "wrap": "loop",
             "tracks": [{"path": "Body/LegL", "property": "rotation", "keys": [[0, [20, 0, 0]], [0.5, [-20, 0, 0]], [1, [20, 0, 0]]]},
                        {"path": "Body/LegR", "property": "rotation", "keys": [[0, [-20, 0, 0]], [0.5, [20, 0, 0]], [1, [-20, 0, 0]]]}]}],
  "layers": [{"defaultState": "Walk", "states": [
      {"name": "Walk", "clip": "Walk", "pose": {"Body": {"rotation": [0, 0, 0]}},
       "transitions": [{"to": "Chase", "conditions": [{"param": "isChasing"}], "duration": 0.25}]},
      {"name": "Chase", "clip": "Walk", "speed": 2,
       "pose": {"Body": {"rotation": [20, 0, 0]}, "Body/ArmL": {"rotation": [-80, 0, 0]}, "Body/ArmR": {"rotation": [-80, 0, 0]}},
       "transitions": [{"to": "Walk", "conditions": [{"param": "isChasing", "equals": false}], "duration": 0.25},
                       {"to": "Attack", "conditions": [{"param": "Attack"}], "duration": 0.1}]},
      {"name": "Attack", "clip": "Swing", "pose": {"Body": {"rotation": [25, 0, 0]}},
       "transitions": [{"to": "Chase", "conditions": [{"param": "Attack", "equals": false}], "duration": 0.1}]},
      {"name": "Hit", "length": 0.5, "pose": {"Body": {"rotation": [-15, 0, 0]}},
       "transitions": [{"to": "Walk", "exitTime": 1, "duration": 0.2}]}],
    "anyState": [{"to": "Hit", "conditions": [{"param": "StoneHit"}], "duration": 0.1}]}]
})";

// BM_AnimationsFrame plays this clip by its name, Swing, and builds the Pivot and Handle objects
// that the paths lead to. One way takes 2 seconds, which is 120 frames at kDt.
constexpr const char* kDoorOpen = R"({"name": "Swing", "length": 2, "wrap": "pingPong",
    "tracks": [{"path": "Pivot", "property": "rotation", "interpolation": "smooth",
                "keys": [[0, [0, 0, 0]], [2, [0, 90, 0]]]},
               {"path": "Pivot/Handle", "property": "position", "keys": [[0, [0, 0, 0]], [0.2, [0, -0.05, 0]]]}],
    "events": [{"time": 1, "op": "Creak"}]})";

// Parses the controller once, so that the animators of a scene can be given the same read-only
// object. A fault the reader reports becomes an exception carrying the described faults, which
// stops a benchmark from timing a half-read controller. Text that is not valid JSON throws
// earlier, inside nlohmann's parse.
std::shared_ptr<const AnimatorController> teacherController() {
    auto c = std::make_shared<AnimatorController>();
    JsonFaults faults;
    if (!parseAnimatorController(nlohmann::json::parse(kTeacher), *c, faults)) {
        throw std::runtime_error(describeFaults(faults));
    }
    return c;
}

// Each benchmark makes its own World, so no objects or animation state carry over from one run to
// the next. The animation types go into the registry before the system is added.
struct World {
    Engine engine;
    World() {
        registerAnimationTypes(engine.registry());
        engine.addSystem(std::make_unique<AnimationSystem>());
    }
};

// Characters walking, chasing and attacking: parameters change every few frames, so transitions blend
// most of the time.
void BM_AnimatorsFrame(benchmark::State& state) {
    World w;
    auto controller = teacherController();
    // Plain pointers that own nothing. The vector is declared after the world, so it is gone
    // before the engine is destroyed.
    std::vector<Animator*> animators;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject& t = w.engine.createObject("Teacher" + std::to_string(i));
        GameObject& body = w.engine.createObject("Body", &t);
        for (const char* part : {"Head", "ArmL", "ArmR", "LegL", "LegR"}) w.engine.createObject(part, &body);
        auto& a = t.addComponent<Animator>();
        a.setController(controller);
        animators.push_back(&a);
    }
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (std::size_t i = 0; i < animators.size(); ++i) {
            // Every animator runs the same cycle of 120 frames, two seconds, each 7 frames ahead
            // of the one before, so they don't all change state in the same frame. In frame 1,
            // animator 0 is at phase 1 and animator 17 is at (1 + 119) % 120 = 0.
            int phase = (frame + static_cast<int>(i) * 7) % 120;
            // Within a cycle, isChasing holds for phases 31 to 119 and Attack for 81 to 99, so an
            // attack begins and ends inside a chase, as the transitions between Chase and Attack
            // need.
            animators[i]->setBool("isChasing", phase > 30);
            animators[i]->setBool("Attack", phase > 80 && phase < 100);
            // The trigger is set in one frame of the cycle only, after the attack flag has dropped
            // and while the chase flag still holds. It drives the anyState transition to Hit.
            if (phase == 110) animators[i]->setTrigger("StoneHit");
        }
        w.engine.runFrame(kDt);
    }
    // An item is one character for one frame, so the rates of the 10, 40 and 200 rows can be
    // compared directly.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorsFrame)->Arg(10)->Arg(40)->Arg(200)->Unit(benchmark::kMicrosecond);

// Doors and lockers swinging with a clip each.
void BM_AnimationsFrame(benchmark::State& state) {
    World w;
    // The clip is read once, before the objects are made, so neither the parsing nor the scene
    // setup falls inside the timed loop.
    AnimationClip clip;
    JsonFaults faults;
    if (!parseAnimationClip(nlohmann::json::parse(kDoorOpen), clip, faults)) {
        throw std::runtime_error(describeFaults(faults));
    }
    for (int i = 0; i < state.range(0); ++i) {
        GameObject& door = w.engine.createObject("Door" + std::to_string(i));
        GameObject& pivot = w.engine.createObject("Pivot", &door);
        w.engine.createObject("Handle", &pivot);
        auto& a = door.addComponent<Animation>();
        a.setClips({clip});
        // Playback starts once, here. The clip's pingPong wrap keeps the doors swinging however
        // many iterations the benchmark runs.
        a.play("Swing");
    }
    for (auto _ : state) w.engine.runFrame(kDt);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimationsFrame)->Arg(10)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

// The empty frame the two above include.
void BM_EmptyFrame(benchmark::State& state) {
    World w;
    for (auto _ : state) w.engine.runFrame(kDt);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_ReadTeacherController(benchmark::State& state) {
    // The JSON text is parsed outside the loop, so the time covers turning the parsed document
    // into a controller and not reading the text.
    const nlohmann::json j = nlohmann::json::parse(kTeacher);
    for (auto _ : state) {
        // A fresh controller and fault list each time keep one read from adding to the last.
        // Making and destroying them is part of the measured time.
        AnimatorController c;
        JsonFaults faults;
        benchmark::DoNotOptimize(parseAnimatorController(j, c, faults));
    }
}
BENCHMARK(BM_ReadTeacherController)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hp::bench
