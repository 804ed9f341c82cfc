/*
 * Builds one engine with its systems and scene loader, loads scenes into it, drives it for
 * scripted runs and reports its state as JSON. The constructor seeds the engine and registers
 * types and systems before a scene can load; start() or loadSceneText() then supplies the build
 * list and loads. The accessors look the systems up in the engine on each call, and the drawing,
 * clicking and reporting methods go through them. Validation builds a separate host for each
 * scene, so the running engine is left alone.
 */
#include "app/game_host.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "app/settings_applier.h"
#include "game/register_game.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/host/services_system.h"
#include "platform/navigation/navigation_system.h"
#include "platform/navigation/physics_geometry.h"
#include "platform/physics/physics_system.h"
#include "platform/render/render_system.h"
#include "platform/services/build_settings.h"
#include "platform/ui/ui_render_bridge.h"
#include "platform/ui/ui_system.h"

namespace hp {

using nlohmann::json;

GameHost::GameHost(GameConfig config) : config_(std::move(config)) {
    engine_ = std::make_unique<Engine>();
    Engine& e = *engine_;
    e.random().seed(config_.seed);
    registerAllTypes(e.registry());

    std::filesystem::create_directories(config_.dataDir);
    // Default settings stay in force when load() throws: the assignment is never reached, the
    // message goes to the log and construction carries on.
    BuildSettings settings;
    std::vector<std::string> settingFaults;
    try {
        settings = BuildSettings::load(config_.assetsDir / "settings.json");
    } catch (const std::exception& ex) {
        e.log().error(ex.what());
    }
    auto log = [&e](std::string line) { e.log().info(std::move(line)); };
    auto storeLog = [&e, toStderr = config_.storeLinesToStderr](std::string line) {
        // Printing comes first because the next statement moves the string into the log.
        if (toStderr) std::fprintf(stderr, "%s\n", line.c_str());
        e.log().info(std::move(line));
    };
    e.addSystem(std::make_unique<ServicesSystem>(settings, config_.dataDir, config_.seed, log, storeLog));
    e.addSystem(std::make_unique<PhysicsSystem>());
    e.addSystem(std::make_unique<NavigationSystem>(physicsGeometrySource()));
    e.addSystem(std::make_unique<AnimationSystem>(config_.assetsDir.string()));
    e.addSystem(std::make_unique<AudioSystem>(config_.assetsDir, std::move(config_.audioDevice)));
    RenderSystemSettings rs;
    rs.screenWidth = config_.screenWidth;
    rs.screenHeight = config_.screenHeight;
    rs.assetRoot = config_.assetsDir.string();
    // Read before the next statement moves the device out of config_; afterwards the pointer would
    // be null in a windowed run too, and drawing would be skipped.
    const bool headless = config_.renderDevice == nullptr;
    e.addSystem(std::make_unique<RenderSystem>(std::move(config_.renderDevice), rs)).setSkipDrawing(headless);
    e.addSystem(std::make_unique<UiSystem>())
        .setScreenSize({static_cast<float>(config_.screenWidth), static_cast<float>(config_.screenHeight)});
    e.addSystem(std::make_unique<SettingsApplier>());

    loader_ = std::make_unique<SceneLoader>(config_.assetsDir.string());
    e.setSceneSource(loader_->source());
}

GameHost::~GameHost() {
    // Objects go before the systems they registered with.
    engine_.reset();
}

ServicesSystem& GameHost::services() {
    return *engine_->system<ServicesSystem>();
}
AudioSystem& GameHost::audio() {
    return *engine_->system<AudioSystem>();
}
RenderSystem& GameHost::render() {
    return *engine_->system<RenderSystem>();
}
UiSystem* GameHost::ui() {
    return engine_->system<UiSystem>();
}

void GameHost::setScreenSize(int width, int height) {
    render().setScreenSize(width, height);
    if (auto* u = ui()) u->setScreenSize({static_cast<float>(width), static_cast<float>(height)});
}

void GameHost::drawUi() {
    auto* u = ui();
    if (!u) return;
    UiDrawList& list = render().ui();
    list.clear();
    u->buildDrawList(list, drawResourcesFrom(render().renderer()));
}

bool GameHost::start(const std::optional<std::string>& scene, std::vector<std::string>& faults) {
    auto list = loader_->readBuildList(faults);
    if (!list) return false;
    // The build list has to be in place before the load, since a scene may be given by its index
    // in it, as the default "0" is.
    engine_->setBuildList(*list);
    std::string first = scene ? *scene : std::string("0");
    if (!engine_->loadSceneNow(first)) {
        for (auto& f : engine_->lastLoadFaults()) faults.push_back(f);
        return false;
    }
    return true;
}

bool GameHost::loadSceneText(const std::string& sceneName, const std::string& text,
                             std::vector<std::string>& faults) {
    // A list that is already set is kept. Faults from reading it are dropped, so a small scene
    // still loads when there is no usable build list.
    if (engine_->buildList().empty()) {
        std::vector<std::string> ignored;
        if (auto list = loader_->readBuildList(ignored)) engine_->setBuildList(*list);
    }
    // The temporary source holds its own copy of the text and answers any scene name with it,
    // giving the result the requested name.
    engine_->setSceneSource([this, text](Engine& e, const std::string& name, std::vector<std::string>& f) {
        auto s = loader_->loadFromText(e, name + ".json", text, f);
        if (s) s->name = name;
        return s;
    });
    bool ok = engine_->loadSceneNow(sceneName);
    for (auto& f : engine_->lastLoadFaults()) faults.push_back(f);
    // Put back whether or not the load succeeded; otherwise the next scene change would build this
    // same text again.
    engine_->setSceneSource(loader_->source());
    return ok;
}

bool GameHost::validateAllScenes(std::vector<std::string>& faults) {
    // Faults the caller already had do not count: with 2 on entry and 5 at the end the result is
    // false, with 2 at both ends it is true.
    size_t before = faults.size();
    auto list = loader_->readBuildList(faults);
    if (!list) return false;
    for (auto& name : *list) {
        // Each scene is built (not run) in a fresh engine, so that scenes cannot lean on each other.
        GameConfig cfg;
        cfg.assetsDir = config_.assetsDir;
        // A subfolder keeps whatever the probe stores apart from the real saved data. The devices
        // stay null, so the probe runs headless.
        cfg.dataDir = config_.dataDir / "validate";
        GameHost probe(std::move(cfg));
        // The return value is not needed, as the fault count decides the result; a failing scene
        // does not stop the later ones from being checked.
        probe.loader().load(probe.engine(), name, faults);
    }
    return faults.size() == before;
}

namespace {
float yawOf(const Transform& t) {
    Vec3 f = t.forward();
    // Measured from +z towards +x, in degrees: facing +x gives 90, while facing -x gives atan2(-1,
    // 0) = -90, which becomes 270.
    float yaw = std::atan2(f.x, f.z) * kRadToDeg;
    return yaw < 0 ? yaw + 360.0f : yaw;
}

json objectState(GameObject& o) {
    json j;
    j["path"] = o.path();
    j["active"] = o.activeInHierarchy();
    Vec3 p = o.transform().position();
    j["position"] = {p.x, p.y, p.z};
    j["yaw"] = yawOf(o.transform());
    json comps = json::object();
    for (auto& c : o.components()) {
        const ClassInfo* info = c->classInfo();
        // Components are keyed by class name, so the first of a class wins and further ones on the
        // same object are left out, as are those without class info.
        if (!info || comps.contains(info->name)) continue;
        json fields = json::object();
        for (auto& f : info->fields) fields[f.name] = f.read(*c);
        // Written after the reflected fields, so it replaces a field of the same name.
        fields["enabled"] = c->enabled();
        comps[info->name] = fields;
    }
    j["components"] = comps;
    return j;
}
}  // namespace

json GameHost::watchEntry(const std::string& what) {
    if (GameObject* o = engine_->findIncludingInactive(what)) return objectState(*o);
    GameObject* owner = nullptr;
    engine_->visitObjects([&](GameObject& o) {
        // The visit is not cut short here; once an owner is found, the remaining objects are just
        // passed over.
        if (owner) return;
        for (auto& c : o.components())
            if (c->typeName() == what) {
                owner = &o;
                return;
            }
    });
    if (owner) return objectState(*owner);
    // Becomes JSON null, so a watch key that matches nothing still appears in the report.
    return nullptr;
}

json GameHost::report(const std::vector<std::string>& watch) {
    Engine& e = *engine_;
    json r;
    r["scene"] = {{"name", e.activeSceneName()}, {"index", e.activeSceneIndex()}};
    r["frames"] = e.time().frameCount;
    r["time"] = e.time().time;
    r["unscaledTime"] = e.time().unscaledTime;
    r["timeScale"] = e.time().timeScale;
    json prefs = json::object();
    for (auto& [k, v] : services().prefs().all()) prefs[k] = v;
    r["prefs"] = prefs;
    json analytics = json::array();
    for (auto& ev : services().local().analytics().events()) {
        json a;
        a["event"] = ev.name;
        if (ev.parameter) a["param"] = *ev.parameter;
        // Text wins over a number; an event with neither gets no "value" key.
        if (ev.textValue)
            a["value"] = *ev.textValue;
        else if (ev.numberValue)
            a["value"] = *ev.numberValue;
        a["at"] = ev.at;
        analytics.push_back(a);
    }
    r["analytics"] = analytics;
    json ads = json::array();
    for (auto& c : services().adCalls()) {
        json a{{"call", c.call}, {"at", c.at}};
        if (!c.placement.empty()) a["placement"] = c.placement;
        ads.push_back(a);
    }
    r["ads"] = ads;
    json sounds = json::array();
    for (auto& s : audio().startedSounds()) sounds.push_back({{"clip", s.clip}, {"at", s.at}});
    r["sounds"] = sounds;
    r["log"] = e.log().lines();
    r["visibleTexts"] = ui() ? json(ui()->visibleTexts()) : json::array();
    json w = json::object();
    for (auto& key : watch) w[key] = watchEntry(key);
    r["watch"] = w;
    return r;
}

}  // namespace hp

namespace hp {

bool GameHost::clickButton(GameObject& button) {
    if (UiSystem* u = ui()) {
        // Taken before the click, whose handlers may change or remove the button, so the callback
        // does not depend on it afterwards.
        std::string path = button.path();
        if (!u->clickButton(button)) return false;
        if (onRunnerClick) onRunnerClick(path);
        return true;
    }
    engine_->log().error("runner: this build has no UI module to click with");
    return false;
}

std::optional<std::string> GameHost::steer(const ScriptAction& action) {
    // Created on the first steering action and kept for later ones; until then steerBeforeFrame()
    // does nothing.
    if (!steering_) steering_ = std::make_unique<Steering>(*engine_);
    return steering_->begin(action);
}

void GameHost::steerBeforeFrame() {
    if (steering_) steering_->beforeFrame();
}

}  // namespace hp
