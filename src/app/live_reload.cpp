#include "app/live_reload.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>

#include "app/game_host.h"
#include "level/game_manager.h"
#include "level/ui_controller.h"
#include "platform/audio/audio_system.h"
#include "platform/files/run_program.h"
#include "platform/render/render_system.h"

namespace hp {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::optional<json> readJson(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    json j = json::parse(ss.str(), nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

// A string in scene data that names a file inside the assets folder: a texture ("Textures/Blip.png",
// or without its extension) or a clip by resource path ("Audio/Gong" is Audio/Gong.wav).
std::optional<fs::path> assetFileNamed(const fs::path& assets, const std::string& s) {
    if (s.empty() || s.size() > 200 || s.front() == '/' || s.find("..") != std::string::npos ||
        s.find('/') == std::string::npos || s.find('\\') != std::string::npos)
        return std::nullopt;
    for (const char* ext : {"", ".png", ".wav"}) {
        fs::path p = assets / (s + ext);
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

// Every prefab a scene or prefab file uses, and every asset file its strings name.
void collect(const json& j, const fs::path& assets, std::set<std::string>& prefabs,
             std::set<fs::path>& files) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "prefab" && it->is_string()) prefabs.insert(it->get<std::string>());
            collect(*it, assets, prefabs, files);
        }
    } else if (j.is_array()) {
        for (auto& v : j) collect(v, assets, prefabs, files);
    } else if (j.is_string()) {
        if (auto f = assetFileNamed(assets, j.get<std::string>())) files.insert(*f);
    }
}

double millisecondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

GameObject* playerOf(Engine& e) {
    if (GameObject* p = e.findIncludingInactive("PlayerStart/Player")) return p;
    return e.findIncludingInactive("Player");
}

// The objects under the player that carry the view's pitch (the camera holder and the camera).
void viewObjects(GameObject& o, std::vector<GameObject*>& out) {
    for (auto& c : o.children()) {
        if (c->name() == "CamHolder" || c->name() == "Camera") out.push_back(c.get());
        viewObjects(*c, out);
    }
}

}  // namespace

std::optional<fs::path> LiveReload::levelTool(const fs::path& assetsDir) {
    fs::path tool = assetsDir.parent_path() / "tools" / "levels" / "make_levels.py";
    std::error_code ec;
    if (fs::is_regular_file(tool, ec)) return tool;
    return std::nullopt;
}

LiveReload::LiveReload(GameHost& game, std::optional<std::string> scene, FileWatch::Method method)
    : game_(game), assets_(fs::absolute(game.loader().assetsDir()).lexically_normal()), watch_(method) {
    tool_ = levelTool(assets_);
    const std::string running = game_.engine().activeSceneName();
    std::string asked = scene.value_or("");
    // A build index names the scene at that place of the build list.
    const auto& list = game_.engine().buildList();
    if (!asked.empty() &&
        std::all_of(asked.begin(), asked.end(), [](char ch) { return ch >= '0' && ch <= '9'; }) &&
        asked.size() < 4 && std::stoul(asked) < list.size())
        asked = list[std::stoul(asked)];
    follow(!running.empty() ? running : asked);
    game_.engine().log().info(std::string("live: watching ") + std::to_string(watched_.size()) +
                              " files of " + scene_ +
                              (watch_.method() == FileWatch::Method::Notify ? " (inotify)" : " (polling)"));
}

bool LiveReload::sceneRunning() const {
    return !game_.engine().activeSceneName().empty();
}

std::vector<fs::path> LiveReload::filesOf(const std::string& scene) const {
    std::set<fs::path> files;
    const fs::path sceneFile = assets_ / "scenes" / (scene + ".json");
    files.insert(sceneFile);
    files.insert(assets_ / "materials.json");
    std::set<std::string> prefabs, done;
    if (auto j = readJson(sceneFile)) collect(*j, assets_, prefabs, files);
    // A prefab that does not parse is still watched; what it would use is known again once it does.
    while (!prefabs.empty()) {
        std::string name = *prefabs.begin();
        prefabs.erase(prefabs.begin());
        if (!done.insert(name).second) continue;
        fs::path file = assets_ / "prefabs" / (name + ".json");
        files.insert(file);
        if (auto j = readJson(file)) collect(*j, assets_, prefabs, files);
    }
    if (auto j = readJson(assets_ / "materials.json")) collect(*j, assets_, prefabs, files);
    for (auto& f : levelSources_) files.insert(f);
    return {files.begin(), files.end()};
}

void LiveReload::follow(const std::string& scene) {
    scene_ = scene;
    levelSources_.clear();
    wiring_.reset();
    if (tool_) {
        // A game level's wiring beside the tool; a level outside the game's list (the guide's example)
        // under examples/levels.
        const fs::path levels = tool_->parent_path();
        std::error_code ec;
        for (const fs::path& folder : {levels, assets_.parent_path() / "examples" / "levels"}) {
            if (!fs::is_regular_file(folder / (scene + ".json"), ec)) continue;
            wiring_ = (folder / (scene + ".json")).lexically_normal();
            levelSources_ = {*wiring_, levels / "school.txt", *tool_};
            for (auto& f : levelSources_) f = f.lexically_normal();
            break;
        }
    }
    std::vector<fs::path> files = filesOf(scene);
    if (files == watched_) return;
    watched_ = std::move(files);
    watch_.watch(watched_);
}

bool LiveReload::isLevelSource(const fs::path& file) const {
    return std::find(levelSources_.begin(), levelSources_.end(), file) != levelSources_.end();
}

bool LiveReload::runLevelTool() {
    // Only the running level is built (the whole set takes the tool most of a second), into this assets
    // folder; it writes the same scene as a run over every level would.
    std::vector<std::string> argv = {"python3", tool_->string()};
    if (wiring_)
        argv.insert(argv.end(), {"--wiring", wiring_->string(), "--out", (assets_ / "scenes").string()});
    ProgramResult r = runProgram(argv, tool_->parent_path().parent_path().string());
    if (r.started && r.exitCode == 0) return true;
    faults_.clear();
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("make_levels: ", 0) == 0) line = line.substr(13);
        if (!line.empty()) faults_.push_back(line);
    }
    if (faults_.empty())
        faults_.push_back(tool_->string() + ": the level tool failed (exit " + std::to_string(r.exitCode) +
                          ")");
    for (auto& f : faults_) game_.engine().log().error("live: " + f);
    return false;
}

std::optional<LiveReload::Kept> LiveReload::keep() const {
    Engine& e = game_.engine();
    GameObject* player = playerOf(e);
    if (!player) return std::nullopt;
    Kept k;
    k.position = player->transform().position();
    k.rotation = player->transform().rotation();
    std::vector<GameObject*> views;
    viewObjects(*player, views);
    for (auto* v : views) k.viewRotations.emplace_back(v->path(), v->transform().localRotation());
    if (auto* gm = e.findComponent<GameManager>(true)) {
        k.clock = gm->currentTimeValue;
        k.inPlay = gm->gameStarted;
    }
    return k;
}

void LiveReload::restore(const Kept& k) {
    Engine& e = game_.engine();
    GameObject* player = playerOf(e);
    if (!player) return;
    player->transform().setPositionAndRotation(k.position, k.rotation);
    for (auto& [path, rotation] : k.viewRotations)
        if (GameObject* v = e.findIncludingInactive(path)) v->transform().setLocalRotation(rotation);
}

void LiveReload::forgetCachedAssets(const std::vector<fs::path>& changed) {
    game_.loader().forgetPrefabs();
    bool clips = false;
    for (auto& f : changed) {
        if (f.extension() == ".png" || f.extension() == ".jpg") {
            const std::string rel = f.lexically_relative(assets_).generic_string();
            game_.render().renderer().reloadTexture(rel);
            std::string bare = rel.substr(0, rel.size() - f.extension().string().size());
            game_.render().renderer().reloadTexture(bare);
        }
        if (f.extension() == ".wav") clips = true;
    }
    if (clips) game_.audio().clips().clear();
}

bool LiveReload::beforeFrame() {
    Engine& e = game_.engine();
    const std::string running = e.activeSceneName();
    // The player went on to another scene (the menu, the next level): follow it.
    if (!running.empty() && running != scene_) {
        follow(running);
        faults_.clear();
    }
    // An editor's save can be several steps (a backup renamed away, the new file written): the changes
    // are gathered until the files have been quiet for a moment, then reloaded once.
    const auto now = std::chrono::steady_clock::now();
    for (auto& f : watch_.changes()) {
        if (std::find(pending_.begin(), pending_.end(), f) == pending_.end()) pending_.push_back(f);
        lastChange_ = now;
    }
    if (pending_.empty() || scene_.empty() || now - lastChange_ < quietPeriod_) return false;
    std::vector<fs::path> changed = std::move(pending_);
    pending_.clear();
    std::sort(changed.begin(), changed.end());
    const auto began = lastChange_;
    std::string what;
    for (auto& f : changed)
        what += (what.empty() ? "" : ", ") + f.lexically_relative(assets_.parent_path()).string();
    e.log().info("live: changed " + what);
    if (tool_ && std::any_of(changed.begin(), changed.end(), [&](auto& f) { return isLevelSource(f); })) {
        if (!runLevelTool()) {
            lastMilliseconds_ = millisecondsSince(began);
            return true;
        }
        // The tool rewrote the scene file; that news is this reload's, not the next one's.
        (void)watch_.changes();
    }
    forgetCachedAssets(changed);
    std::optional<Kept> kept = keep();
    const std::string scene = scene_;
    if (e.loadSceneNow(scene)) {
        faults_.clear();
        ++reloads_;
        if (kept) {
            restore(*kept);
            pendingClock_ = kept;
            // The HUD starts on the first frame: told now, it skips the opening.
            if (kept->inPlay)
                if (auto* ui = e.findComponent<UIController>(true)) ui->openInPlay = true;
        }
        lastMilliseconds_ = millisecondsSince(began);
        e.log().info("live: reloaded " + scene + " in " +
                     std::to_string(static_cast<int>(lastMilliseconds_)) + " ms");
    } else {
        faults_ = e.lastLoadFaults();
        lastMilliseconds_ = millisecondsSince(began);
        e.log().error("live: " + scene + " kept as it was: " + std::to_string(faults_.size()) + " faults");
    }
    // The scene's files may be others now (a prefab added or dropped).
    follow(scene);
    return true;
}

void LiveReload::afterFrame() {
    if (!pendingClock_) return;
    Kept k = std::move(*pendingClock_);
    pendingClock_.reset();
    if (!k.clock) return;
    if (auto* gm = game_.engine().findComponent<GameManager>(true)) gm->currentTimeValue = *k.clock;
}

}  // namespace hp
