/*
 * Hands one block of arbitrary bytes to one of the game's readers; targets() pairs each reader's
 * name with its function. Scene and prefab inputs go through a SceneLoader into a single engine
 * that lives as long as the process, while the other kinds are parsed straight from memory. A
 * refused input is a normal return. std::abort marks a broken promise, such as a scene built in
 * spite of its faults, so that the run stops on that input.
 */
#include "fuzz_inputs.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>

#include "app/runner_script.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/clip_json.h"
#include "platform/animation/controller_json.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/resample.h"
#include "platform/audio/wav_reader.h"
#include "platform/core/engine.h"
#include "platform/core/json_document.h"
#include "platform/core/script.h"
#include "platform/physics/register_physics.h"
#include "platform/render/render_system.h"
#include "platform/scene/scene_loader.h"
#include "platform/services/build_settings.h"
#include "platform/ui/register_ui.h"

namespace hp::fuzz {

namespace {

// Only a view: nothing is copied and there is no terminating zero, so it is valid just as long as
// the input buffer. Readers that want a std::string get a copy made by the caller.
std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// One field of every kind a scene can set, so that every field reader meets the fuzzer's values.
enum class Mood { Calm, Alert };
// Scene text reaches a member only through the name given in reflect, so a new field kind needs
// both the member and its line there. The four ops cover a call with a number, a string, an object
// and no argument.
struct FuzzProbe : Script {
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    Vec2 size;
    Vec3 place;
    Quat turn;
    Color tint;
    Ref<GameObject> target;
    Ref<FuzzProbe> other;
    EventList events;
    std::vector<int> counts;
    std::vector<Ref<GameObject>> targets;
    std::vector<Vec3> points;
    Mood mood = Mood::Calm;
    Json extra;
    void Hit(int n) { count += n; }
    void Say(std::string s) { label = std::move(s); }
    void Pick(GameObject* o) { target = Ref<GameObject>(o); }
    void Go() {}
    static void reflect(ClassBuilder<FuzzProbe>& c) {
        c.field("flag", &FuzzProbe::flag)
            .field("count", &FuzzProbe::count)
            .field("speed", &FuzzProbe::speed)
            .field("label", &FuzzProbe::label)
            .field("size", &FuzzProbe::size)
            .field("place", &FuzzProbe::place)
            .field("turn", &FuzzProbe::turn)
            .field("tint", &FuzzProbe::tint)
            .field("target", &FuzzProbe::target)
            .field("other", &FuzzProbe::other)
            .field("events", &FuzzProbe::events)
            .field("counts", &FuzzProbe::counts)
            .field("targets", &FuzzProbe::targets)
            .field("points", &FuzzProbe::points)
            .field("mood", &FuzzProbe::mood)
            .field("extra", &FuzzProbe::extra)
            .op("Hit", &FuzzProbe::Hit)
            .op("Say", &FuzzProbe::Say)
            .op("Pick", &FuzzProbe::Pick)
            .op("Go", &FuzzProbe::Go);
    }
};

// An engine with every engine component type (no game scripts: those only add more of the same fields).
struct LoaderWorld {
    Engine engine;
    explicit LoaderWorld() {
        Registry& r = engine.registry();
        registerAudioTypes(r);
        registerAnimationTypes(r);
        registerPhysicsTypes(r);
        registerRenderTypes(r);
        registerUiTypes(r);
        // Input has to use this exact type name to reach the probe's fields.
        r.add<FuzzProbe>("FuzzProbe");
    }
};

// Built on the first call and then shared by scene and prefab, so types are registered once and
// not per input. The engine is not recreated between inputs.
LoaderWorld& world() {
    static LoaderWorld w;
    return w;
}

// A private assets folder for the prefab target: the shipped prefabs and controllers, plus "Fuzz".
const std::filesystem::path& prefabFolder() {
    static const std::filesystem::path dir = [] {
        namespace fs = std::filesystem;
        // The process id keeps fuzzers running side by side from overwriting each other's
        // Fuzz.json.
        fs::path d = fs::temp_directory_path() / ("hallpass-fuzz-prefab-" + std::to_string(::getpid()));
        // Needed before any input is written: an ofstream does not create missing folders.
        fs::create_directories(d / "prefabs");
        std::error_code ec;
        fs::copy(fs::path(assetsDir()) / "prefabs", d / "prefabs", fs::copy_options::overwrite_existing, ec);
        fs::copy(fs::path(assetsDir()) / "animators", d / "animators",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        std::atexit([] {
            std::error_code e;
            std::filesystem::remove_all(prefabFolder(), e);
        });
        return d;
    }();
    return dir;
}

}  // namespace

std::string assetsDir() {
    // A variable that is set but empty counts as unset, and the built-in path is used.
    if (const char* dir = std::getenv("HALLPASS_FUZZ_ASSETS"); dir && *dir) return dir;
    return HALLPASS_SOURCE_ASSETS;
}

void scene(const std::uint8_t* data, std::size_t size) {
    // Made once, so the assets folder is fixed at the first input and a later change of the
    // environment variable has no effect here.
    static SceneLoader loader(assetsDir());
    std::vector<std::string> faults;
    auto built =
        loader.loadFromText(world().engine, "scenes/Fuzz.json", std::string(text(data, size)), faults);
    if (built && !faults.empty()) std::abort();  // a scene with faults must not be built
}

void prefab(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& dir = prefabFolder();
    {
        // The inner block closes the stream, and so flushes it, before the loader reads the file.
        // Truncating keeps the tail of a longer earlier input out of a shorter one.
        std::ofstream out(dir / "prefabs" / "Fuzz.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    SceneLoader loader(dir.string());  // a fresh prefab cache for each input
    std::vector<std::string> faults;
    // Uses the prefab twice: once plain, and once with a new name, an override and an added child,
    // so instancing and overriding both meet the input. The result is ignored, as refusing the
    // prefab is a fine outcome.
    loader.loadFromText(world().engine, "scenes/UsesFuzz.json",
                        R"({"objects": [{"prefab": "Fuzz"},
                                        {"prefab": "Fuzz", "name": "Second", "set": {"": {"active": false}},
                                         "children": [{"name": "Extra"}]}]})",
                        faults);
}

void clips(const std::uint8_t* data, std::size_t size) {
    std::string fault;
    auto j = parseJsonDocument(text(data, size), "clips.json", fault);
    // Text that is not acceptable JSON ends here; only a parsed document goes on to the clip
    // reader.
    if (!j) return;
    std::vector<AnimationClip> out;
    JsonFaults faults;
    try {
        parseAnimationClips(*j, out, faults);
    } catch (const nlohmann::json::exception&) {
        std::abort();  // the clip reader checks every value it reads
    }
}

void controller(const std::uint8_t* data, std::size_t size) {
    std::string fault;
    auto j = parseJsonDocument(text(data, size), "controller.json", fault);
    if (!j) return;
    AnimatorController out;
    JsonFaults faults;
    try {
        parseAnimatorController(*j, out, faults);
    } catch (const nlohmann::json::exception&) {
        // The same rule as for clips: wrong types must end up in faults, not in an exception.
        std::abort();
    }
}

void wav(const std::uint8_t* data, std::size_t size) {
    WavResult r = parseWav(std::span<const std::uint8_t>(data, size), "Fuzz.wav");
    if (!r) return;
    // Clips are resampled to the mixer rate as they are loaded.
    auto clip = resampleClip(r.clip, 44100);
    // Whatever parseWav accepts must also be resampled successfully, so a failure here counts as a
    // bug and not as a bad file.
    if (!clip) std::abort();
}

void runnerScript(const std::uint8_t* data, std::size_t size) {
    // The result is dropped and nothing is caught, so an exception that leaves the parser ends the
    // run.
    parseRunnerScript(std::string(text(data, size)), "script.json");
}

void buildSettings(const std::uint8_t* data, std::size_t size) {
    try {
        BuildSettings::parse(text(data, size), "settings.json");
    } catch (const SettingsError&) {
        // refused with a message: what bad settings should do
    }
}

const std::vector<Target>& targets() {
    // A new input function is reached by name only once it has an entry here.
    static const std::vector<Target> all = {
        {"scene", &scene},
        {"prefab", &prefab},
        {"clips", &clips},
        {"controller", &controller},
        {"wav", &wav},
        {"runner_script", &runnerScript},
        {"build_settings", &buildSettings},
    };
    return all;
}

}  // namespace hp::fuzz
