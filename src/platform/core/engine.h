// The engine: the running world of objects, the frame loop, time, log, random, reflection registry,
// input, the scene manager and the modules (systems). One per game, test or benchmark.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/reflect.h"
#include "platform/core/scheduler.h"
#include "platform/core/system.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

namespace hp {

// What a scene source hands back: the scene's objects, built but not yet running.
struct BuiltScene {
    std::string name;
    std::vector<std::shared_ptr<GameObject>> roots;
    Json settings = Json::object();
};

// Builds a scene by name; on faults returns nullopt and fills `faults` ("file: /pointer: message").
using SceneSource = std::function<std::optional<BuiltScene>(Engine&, const std::string& name,
                                                            std::vector<std::string>& faults)>;

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    Registry& registry() { return registry_; }
    const Registry& registry() const { return registry_; }
    Input& input() { return input_; }
    Scheduler& scheduler() { return scheduler_; }

    // --- the frame ---------------------------------------------------------------------------------------
    // Runs one frame of `unscaledDt` seconds in the fixed order of the engine.
    void runFrame(float unscaledDt);
    // App focus (pause) and quit, told to every live component.
    void setAppPaused(bool paused);
    void quit();
    // Asks every module to let go of assets nothing references (a level does this before its first frame).
    void releaseUnusedAssets();
    bool quitRequested() const { return quitRequested_; }
    void requestQuit() { quitRequested_ = true; }

    // --- objects -------------------------------------------------------------------------------------
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // An object that is not part of the world yet: hooks run once it is placed (the scene loader).
    std::shared_ptr<GameObject> createStagedObject(std::string name);
    // Makes staged roots part of the world: runs onCreate/onEnable and queues onStart.
    void place(const std::vector<std::shared_ptr<GameObject>>& roots);
    // Makes a staged object part of the world under `parent` (or as a root) and runs its hooks.
    void adopt(std::shared_ptr<GameObject> obj, GameObject* parent);
    // Removal happens at the end of the frame (or `delaySeconds` of scaled time later).
    void removeObject(GameObject& obj, float delaySeconds = 0);
    void removeComponent(Component& c);
    // Copies a template object with its subtree and components (references inside the subtree follow).
    GameObject& clone(GameObject& original, GameObject* parent = nullptr);
    GameObject& clone(GameObject& original, Vec3 position, Quat rotation, GameObject* parent = nullptr);

    // An active object by name, or by path from a root ("MyUI/LevelFailedPanel").
    GameObject* find(std::string_view nameOrPath) const;
    // Any object, active or not, by name or path.
    GameObject* findIncludingInactive(std::string_view nameOrPath) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    std::vector<GameObject*> rootObjects() const;
    template <class T>
    T* findComponent(bool includeInactive = false) const {
        for (auto* r : rootObjects())
            if (auto* c = r->getComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* r : rootObjects())
            for (auto* c : r->getComponentsInChildren<T>(includeInactive)) out.push_back(c);
        return out;
    }
    void visitObjects(const std::function<void(GameObject&)>& fn, bool includeInactive = true) const;

    // --- systems ------------------------------------------------------------------------------------
    template <class T>
    T& addSystem(std::unique_ptr<T> s) {
        T& ref = *s;
        s->engine_ = this;
        systemsByType_[typeid(T)] = s.get();
        systems_.push_back(std::move(s));
        sortSystems();
        return ref;
    }
    template <class T>
    T* system() const {
        auto it = systemsByType_.find(typeid(T));
        return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // --- scenes -------------------------------------------------------------------------------------
    void setBuildList(std::vector<std::string> sceneNames) { buildList_ = std::move(sceneNames); }
    const std::vector<std::string>& buildList() const { return buildList_; }
    void setSceneSource(SceneSource source) { sceneSource_ = std::move(source); }
    // Loads now (outside a frame): used at start-up and by tests. False (with faults logged) on failure;
    // the running world stays as it was.
    bool loadSceneNow(const std::string& nameOrIndex);
    // Requests a load at the end of this frame.
    void loadScene(int buildIndex);
    void loadScene(std::string_view name);
    void reloadScene() { loadScene(activeSceneIndex_); }
    // A load was asked for and happens at the end of the frame (or, asked for between frames, of the next).
    bool sceneLoadRequested() const { return requestedScene_.has_value(); }
    int activeSceneIndex() const { return activeSceneIndex_; }
    const std::string& activeSceneName() const { return activeSceneName_; }
    int buildIndexOf(std::string_view name) const;
    const Json& sceneSettings() const { return sceneSettings_; }
    const std::vector<std::string>& lastLoadFaults() const { return lastFaults_; }
    // Called after every completed scene load (the runner uses it).
    std::function<void()> onSceneLoaded;

    size_t liveScriptCount() const { return liveScripts_.size() - freeSlots_; }
    // Goes up whenever any object's componentsVersion() does: a module that keeps what it found on many
    // objects checks this one count first and each object's own only when it moved.
    std::uint64_t componentChanges() const { return componentChanges_; }
    // Goes up whenever a watched transform (Transform::watch) or one it hangs under changes.
    std::uint64_t watchedTransformChanges() const { return watchedTransformChanges_; }

  private:
    // Bookkeeping the hierarchy and the components keep up to date; nothing outside core calls it.
    friend class GameObject;
    friend class Component;
    friend class Transform;
    void componentWentLive(Component& c);
    void componentWentDormant(Component& c);
    void queueStart(Component& c);
    void attachRoot(std::shared_ptr<GameObject> obj);
    void detachRoot(GameObject& obj);
    void keepRoot(GameObject& obj);

    void runPendingStarts();
    void placeSubtree(GameObject& obj);
    // Marks `o` and its subtree part of the world, in the order their hooks will run.
    static void markPlaced(GameObject& o, bool parentActive, std::vector<GameObject*>& order);
    static void activateInOrder(const std::vector<GameObject*>& order);
    template <class Call>
    void forEachLive(Hook hook, Call&& call);
    void processRemovals();
    void destroyNow(GameObject& obj);
    // The two steps of every removal: a live component is switched off (onDisable), then retired
    // (onRemove once, its sequences end, it counts as removed).
    void goDormant(Component& c);
    void retire(Component& c);
    void performSceneLoad();
    void unloadCurrentScene();
    void sortSystems();
    std::vector<std::shared_ptr<GameObject>>& rootList(GameObject& obj);

    Time time_;
    Log log_;
    Random random_;
    Registry registry_;
    Input input_;
    Scheduler scheduler_;
    std::vector<std::shared_ptr<GameObject>> sceneRoots_;
    std::vector<std::shared_ptr<GameObject>> keptRoots_;
    // Every live script in scene order, and beside it the frame hooks its class has once it has started
    // (0 before and for a free slot), so a pass reads two bytes for each script it does not call.
    std::vector<Component*> liveScripts_;
    std::vector<HookMask> liveHooks_;
    size_t freeSlots_ = 0;
    // How many of the live scripts have each frame hook (by the hook's bit): a pass nobody has is skipped.
    std::array<std::uint32_t, 4> liveWithHook_{};
    std::vector<std::weak_ptr<Component>> pendingStarts_;
    struct PendingRemoval {
        std::weak_ptr<GameObject> object;
        std::weak_ptr<Component> component;
        double at;
    };
    std::vector<PendingRemoval> removals_;
    std::vector<std::unique_ptr<System>> systems_;
    std::vector<System*> advanceOrder_;
    std::unordered_map<std::type_index, System*> systemsByType_;
    std::vector<std::string> buildList_;
    SceneSource sceneSource_;
    std::optional<std::string> requestedScene_;
    int activeSceneIndex_ = -1;
    std::string activeSceneName_;
    Json sceneSettings_ = Json::object();
    std::vector<std::string> lastFaults_;
    double physicsAccumulator_ = 0;
    bool quitRequested_ = false;
    std::uint64_t componentChanges_ = 0;
    std::uint64_t watchedTransformChanges_ = 0;
    bool inFrame_ = false;
};

}  // namespace hp
