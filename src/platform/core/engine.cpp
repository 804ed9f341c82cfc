/*
 * Runs a world of objects and scripts frame by frame and handles their creation, cloning, removal
 * and scene changes. Root lists and each parent's child list own the objects, while scripts that
 * go live take a slot in a flat list that the frame passes walk by index. New scripts pass through
 * a start queue before any frame hook reaches them. Removals and scene loads asked for during a
 * frame are only noted, then carried out near its end, so hooks do not lose objects under their
 * feet. Staged objects are fully built first, then marked as placed, and only then do their hooks
 * run.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "platform/core/script.h"

namespace hp {

Engine::Engine() = default;

Engine::~Engine() {
    // An orderly end: every component hears onDisable/onRemove while the systems still exist.
    auto roots = sceneRoots_;
    // The roots are walked from a copy because destroyNow takes each one out of the engine's own
    // lists.
    roots.insert(roots.end(), keptRoots_.begin(), keptRoots_.end());
    for (auto& r : roots) destroyNow(*r);
    sceneRoots_.clear();
    keptRoots_.clear();
    // What is still scheduled goes before the systems do, and the look-up tables are emptied first
    // because they hold plain pointers into systems_.
    scheduler_.clear();
    systemsByType_.clear();
    advanceOrder_.clear();
    while (!systems_.empty()) systems_.pop_back();
}

// ---- frame ---------------------------------------------------------------------------------------------

namespace {
// The frame hooks a pass may skip, in the order of Engine::liveWithHook_.
constexpr Hook kFrameHooks[] = {Hook::PhysicsStep, Hook::Update, Hook::LateUpdate, Hook::Draw};
constexpr HookMask kFrameHookMask =
    hookBit(Hook::PhysicsStep) | hookBit(Hook::Update) | hookBit(Hook::LateUpdate) | hookBit(Hook::Draw);
// Turns a hook into its position in kFrameHooks, so Update gives 1. The search has no end check:
// the hook must be one of those in the table.
constexpr size_t frameHookIndex(Hook h) {
    size_t i = 0;
    while (kFrameHooks[i] != h) ++i;
    return i;
}
}  // namespace

// Calls a hook on every live, started script that has it, in scene order; the others are not touched
// (a script's slot holds its hooks only while it is live and started). Scripts that go live during the
// pass wait for the next one.
template <class Call>
void Engine::forEachLive(Hook hook, Call&& call) {
    // The count includes live scripts still waiting for onStart, so a nonzero count does not
    // promise a call, but zero proves there is nobody to call.
    if (liveWithHook_[frameHookIndex(hook)] == 0) return;
    const HookMask bit = hookBit(hook);
    // The length is fixed up front and the lists are read by index, since a hook may make scripts
    // go live and grow both vectors. A script that goes dormant during the pass has its mask set
    // to 0 and is passed over.
    const size_t n = liveScripts_.size();
    for (size_t i = 0; i < n; ++i) {
        if (liveHooks_[i] & bit) call(*liveScripts_[i]);
    }
}

void Engine::runFrame(float dt) {
    inFrame_ = true;
    time_.unscaledDeltaTime = dt;
    // Scaled and unscaled clocks part here: with a time scale of 0.5, a dt of 0.02 moves time and
    // sceneTime by 0.01 but unscaledTime by 0.02.
    time_.deltaTime = dt * time_.timeScale;
    time_.time += static_cast<double>(time_.deltaTime);
    time_.sceneTime += static_cast<double>(time_.deltaTime);
    time_.unscaledTime += static_cast<double>(dt);
    time_.realtimeSinceStartup += static_cast<double>(dt);
    ++time_.frameCount;

    // 1. Input.
    input_.beginFrame();
    runPendingStarts();

    // 2. Physics at its fixed step, none while the time scale is 0.
    if (time_.timeScale > 0) {
        physicsAccumulator_ += static_cast<double>(time_.deltaTime);
        const double step = time_.fixedDeltaTime;
        int steps = 0;
        // The small tolerance lets a step run when rounding has left the sum just short of it. At
        // most 10 steps run per frame, so a long frame cannot make the next one longer still by
        // demanding ever more physics.
        while (physicsAccumulator_ + 1e-7 >= step && steps < 10) {
            time_.inPhysicsStep = true;
            ++time_.fixedStepCount;
            for (auto& s : systems_) s->beforePhysicsStep(static_cast<float>(step));
            forEachLive(Hook::PhysicsStep, [](Component& c) { c.onPhysicsStep(); });
            for (auto& s : systems_) s->physicsStep(static_cast<float>(step));
            time_.inPhysicsStep = false;
            physicsAccumulator_ -= step;
            ++steps;
        }
        // After a full 10 steps the backlog is cut to one step at most. With a step of 0.02 and a
        // deltaTime of 0.5, ten steps use 0.2 and the remaining 0.3 becomes 0.02; the rest of the
        // time is never simulated.
        if (steps == 10) physicsAccumulator_ = std::min(physicsAccumulator_, step);
        // The tolerance above can take the sum slightly below zero, which must not show up as a
        // negative lag.
        if (physicsAccumulator_ < 0) physicsAccumulator_ = 0;
        time_.fixedStepLag = physicsAccumulator_;
    }
    // Scripts queued during the physics steps get their onStart here, in time to join this frame's
    // Update pass.
    runPendingStarts();

    // 3. Per-frame hooks in scene order.
    forEachLive(Hook::Update, [](Component& c) { c.onUpdate(); });
    // 4. Timed sequences and delayed calls.
    scheduler_.resumeFrameWaits(time_, registry_);
    // 5. Engine systems.
    for (auto* s : advanceOrder_) s->advance(time_.deltaTime);
    // 6. After-frame hooks.
    forEachLive(Hook::LateUpdate, [](Component& c) { c.onLateUpdate(); });
    // 7. Rendering and the immediate-mode pass.
    for (auto& s : systems_) s->render();
    forEachLive(Hook::Draw, [](Component& c) { c.onDraw(); });
    // 8. End-of-frame waits.
    scheduler_.resumeEndOfFrame();
    // 9. Removals, then a requested scene load.
    processRemovals();
    // Loading comes after the removals, so objects due this frame leave in the ordinary way before
    // the old scene is torn down.
    if (requestedScene_) performSceneLoad();
    // 10. Modules that gather the frame's work (the saved progress) finish it.
    for (auto& s : systems_) s->frameEnded();

    // Compact the per-frame list now and then.
    if (freeSlots_ > 64 && freeSlots_ * 2 > liveScripts_.size()) {
        // Closes the gaps left by dormant scripts once they are more than half of the list: 100
        // free slots out of 150 trigger it, 70 out of 200 do not. It happens here because no pass
        // is walking the lists by index, and live scripts keep their relative order.
        size_t keep = 0;
        for (size_t i = 0; i < liveScripts_.size(); ++i)
            if (Component* c = liveScripts_[i]) {
                // The script must learn its new slot, since runPendingStarts and
                // componentWentDormant find its entry through it.
                c->frameSlot_ = static_cast<int>(keep);
                liveHooks_[keep] = liveHooks_[i];
                liveScripts_[keep++] = c;
            }
        liveScripts_.resize(keep);
        liveHooks_.resize(keep);
        freeSlots_ = 0;
    }
    inFrame_ = false;
}

// Takes the queue in batches until it stays empty, so a script queued by another's onStart is
// started in the same call.
void Engine::runPendingStarts() {
    while (!pendingStarts_.empty()) {
        std::vector<std::weak_ptr<Component>> batch;
        // Swapping the queue out keeps the walk valid while onStart adds to pendingStarts_.
        batch.swap(pendingStarts_);
        for (auto& w : batch) {
            auto c = w.lock();
            if (!c) continue;
            // Cleared before the checks, so a script that went dormant while waiting can be queued
            // again when it next goes live.
            c->startQueued_ = false;
            if (c->started_ || !c->live_) continue;
            // Set before onStart runs, which makes queueStart refuse the script from then on and
            // keeps onStart to a single call.
            c->started_ = true;
            // Opens the script's slot to the frame passes by filling in the mask that was 0 until
            // now. The slot is checked to point back at this component because one without a slot
            // has -1 here.
            const size_t slot = static_cast<size_t>(c->frameSlot_);
            if (c->frameSlot_ >= 0 && slot < liveScripts_.size() && liveScripts_[slot] == c.get())
                liveHooks_[slot] = c->hooks_ & kFrameHookMask;
            c->onStart();
        }
    }
}

// Gives a script a slot at the end of the list; other components get none. Its hooks are counted
// at once even if it has not started, and componentWentDormant subtracts the same set, so hooks_
// must not change in between.
void Engine::componentWentLive(Component& c) {
    if (!c.isScript()) return;
    c.frameSlot_ = static_cast<int>(liveScripts_.size());
    const HookMask hooks = c.hooks_ & kFrameHookMask;
    liveScripts_.push_back(&c);
    liveHooks_.push_back(c.started_ ? hooks : 0);  // a script yet to start waits for its onStart
    for (size_t i = 0; i < std::size(kFrameHooks); ++i)
        if (hooks & hookBit(kFrameHooks[i])) ++liveWithHook_[i];
}

void Engine::componentWentDormant(Component& c) {
    if (c.frameSlot_ >= 0 && static_cast<size_t>(c.frameSlot_) < liveScripts_.size() &&
        liveScripts_[static_cast<size_t>(c.frameSlot_)] == &c) {
        const size_t slot = static_cast<size_t>(c.frameSlot_);
        for (size_t i = 0; i < std::size(kFrameHooks); ++i)
            if (c.hooks_ & hookBit(kFrameHooks[i])) --liveWithHook_[i];
        // The slot is emptied rather than erased, so that indices held by a running pass and by
        // other scripts stay right. runFrame closes the gaps later.
        liveScripts_[slot] = nullptr;
        liveHooks_[slot] = 0;
        ++freeSlots_;
    }
    c.frameSlot_ = -1;
}

// Queues a component at most once, and never again after it has started. The queue holds weak
// pointers, so one destroyed while waiting simply drops out.
void Engine::queueStart(Component& c) {
    if (c.startQueued_ || c.started_) return;
    c.startQueued_ = true;
    pendingStarts_.push_back(c.weak_from_this());
}

void Engine::setAppPaused(bool paused) {
    if (paused) input_.releaseAll();
    // A copy is walked because a hook may change the list. The copy still holds scripts that an
    // earlier hook switched off, hence the second look at live_. Scripts that have not started yet
    // are told as well.
    auto live = liveScripts_;
    for (auto* c : live)
        if (c && c->live_) c->onAppPause(paused);
}

// Tells the live scripts first and raises the flag last, whereas requestQuit raises the flag
// without telling anyone.
void Engine::quit() {
    auto live = liveScripts_;
    for (auto* c : live)
        if (c && c->live_) c->onAppQuit();
    quitRequested_ = true;
}

void Engine::releaseUnusedAssets() {
    for (auto& s : systems_) s->releaseUnusedAssets();
}

// Rebuilds the order used for advance after each added system. Systems with equal advanceOrder
// keep the order they were added in, and systems_ itself stays in that order for physics and
// rendering.
void Engine::sortSystems() {
    advanceOrder_.clear();
    for (auto& s : systems_) advanceOrder_.push_back(s.get());
    std::stable_sort(advanceOrder_.begin(), advanceOrder_.end(),
                     [](System* a, System* b) { return a->advanceOrder() < b->advanceOrder(); });
}

// ---- objects -------------------------------------------------------------------------------------------

GameObject& Engine::createObject(std::string name, GameObject* parent) {
    auto obj = std::make_shared<GameObject>(*this, std::move(name));
    GameObject& ref = *obj;
    // The object counts as placed from the start: it has no components yet, so there are no hooks
    // to run for it.
    ref.placed_ = true;
    if (parent) {
        ref.parent_ = parent;
        ref.activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(obj));
    } else {
        ref.activeInHierarchy_ = true;
        sceneRoots_.push_back(std::move(obj));
    }
    return ref;
}

// The object is in no root list and has no parent, so the returned pointer is its only owner until
// place or adopt takes it in.
std::shared_ptr<GameObject> Engine::createStagedObject(std::string name) {
    auto obj = std::make_shared<GameObject>(*this, std::move(name));
    obj->activeInHierarchy_ = obj->activeSelf_;
    return obj;
}

// Ignores objects that are still staged and roots already listed. The kept_ flag chooses the list.
void Engine::attachRoot(std::shared_ptr<GameObject> obj) {
    if (!obj->placed_) return;
    auto& list = rootList(*obj);
    if (std::find(list.begin(), list.end(), obj) == list.end()) list.push_back(std::move(obj));
}

// Drops the list's ownership, so a caller that goes on using the object must hold a pointer of its
// own, as destroyNow does.
void Engine::detachRoot(GameObject& obj) {
    std::erase_if(sceneRoots_, [&](auto& r) { return r.get() == &obj; });
    std::erase_if(keptRoots_, [&](auto& r) { return r.get() == &obj; });
}

// Moves a scene root to the list that survives scene changes; an object that is not a scene root
// is left alone. It does not set kept_, which rootList and unloadCurrentScene go by, so flag and
// list have to be kept in step.
void Engine::keepRoot(GameObject& obj) {
    auto it = std::find_if(sceneRoots_.begin(), sceneRoots_.end(), [&](auto& r) { return r.get() == &obj; });
    if (it == sceneRoots_.end()) return;
    keptRoots_.push_back(*it);
    sceneRoots_.erase(it);
}

std::vector<std::shared_ptr<GameObject>>& Engine::rootList(GameObject& obj) {
    return obj.kept_ ? keptRoots_ : sceneRoots_;
}

// Walks parents before children and passes activity down: under an inactive object even a child
// with activeSelf_ set ends up inactive in the hierarchy.
void Engine::markPlaced(GameObject& o, bool parentActive, std::vector<GameObject*>& order) {
    o.placed_ = true;
    o.activeInHierarchy_ = parentActive && o.activeSelf_;
    order.push_back(&o);
    for (auto& c : o.children_) markPlaced(*c, o.activeInHierarchy_, order);
}

// Both flags are read just before each call, because the hooks of an earlier object may have
// switched off or removed a later one.
void Engine::activateInOrder(const std::vector<GameObject*>& order) {
    for (auto* o : order)
        if (o->activeInHierarchy_ && !o->removed_) o->becameActive();
}

void Engine::placeSubtree(GameObject& obj) {
    std::vector<GameObject*> order;
    markPlaced(obj, obj.parent_ ? obj.parent_->activeInHierarchy_ : true, order);
    activateInOrder(order);
}

void Engine::place(const std::vector<std::shared_ptr<GameObject>>& roots) {
    for (auto& r : roots) {
        // Has to come before attachRoot, which ignores objects that are not placed.
        r->placed_ = true;
        attachRoot(r);
    }
    // Mark everything first so that hooks can find every object of the scene, then run them in order.
    std::vector<GameObject*> order;
    for (auto& r : roots) markPlaced(*r, true, order);
    activateInOrder(order);
}

// Links the object to its new owner before placeSubtree, so its hooks find it in the hierarchy and
// its activity follows the parent's.
void Engine::adopt(std::shared_ptr<GameObject> obj, GameObject* parent) {
    GameObject& ref = *obj;
    if (parent) {
        ref.parent_ = parent;
        parent->children_.push_back(std::move(obj));
    } else {
        ref.placed_ = true;
        sceneRoots_.push_back(std::move(obj));
    }
    placeSubtree(ref);
}

// Notes the removal with a due time on the scaled clock; a negative delay counts as 0. Asked for
// at time 12 with a delay of 1.5, it happens at the end of the first frame whose time reaches
// 13.5. While the time scale is 0 such a delay does not run down, but a removal without delay
// still goes through.
void Engine::removeObject(GameObject& obj, float delaySeconds) {
    removals_.push_back(
        {obj.weak_from_this(), {}, time_.time + static_cast<double>(std::max(0.0f, delaySeconds))});
}

void Engine::removeComponent(Component& c) {
    removals_.push_back({{}, c.weak_from_this(), time_.time});
}

// Splits off the entries that are due before acting on them, because onDisable and onRemove may
// ask for further removals. Those land in removals_ and wait for the next call.
void Engine::processRemovals() {
    if (removals_.empty()) return;
    std::vector<PendingRemoval> due;
    std::erase_if(removals_, [&](PendingRemoval& r) {
        // Each entry fills only one of its two weak pointers, and the empty one reads as expired,
        // so both being expired means the target is already gone.
        if (r.object.expired() && r.component.expired()) return true;
        if (r.at <= time_.time + 1e-9) {
            due.push_back(std::move(r));
            return true;
        }
        return false;
    });
    for (auto& r : due) {
        if (auto o = r.object.lock()) {
            // The same object may be listed twice, or may have gone with its parent earlier in
            // this batch.
            if (!o->removed_) destroyNow(*o);
        } else if (auto c = r.component.lock()) {
            if (c->removed_ || !c->owner_) continue;
            // Follows the order used for whole objects, onDisable and then onRemove, while the
            // component still has its owner. The locked pointer keeps it alive after the list lets
            // go.
            goDormant(*c);
            retire(*c);
            auto& list = c->owner_->components_;
            std::erase_if(list, [&](auto& p) { return p.get() == c.get(); });
            c->owner_->componentsChanged();
        }
    }
}

// Clears live_ and frees the slot before onDisable, so the hook finds the component already off
// and a repeated call does nothing.
void Engine::goDormant(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    componentWentDormant(c);
    c.onDisable();
}

// A component that was never created gets no onRemove, but is still marked as removed. The mark is
// set last, so during onRemove the component does not yet read as removed.
void Engine::retire(Component& c) {
    if (c.removed_) return;
    if (c.created_) c.onRemove();
    if (auto* s = dynamic_cast<Script*>(&c)) s->endAllSequences();
    c.removed_ = true;
}

// Takes a whole subtree out at once: all components go dormant, then all are retired, then the
// links are cut. The hooks therefore run while parents and children are still connected. The final
// walk goes from the deepest entries up, because clearing an object's children may free them, and
// the plain pointers to those have been used by then.
void Engine::destroyNow(GameObject& obj) {
    // Leaving the parent or root list may drop the last other owner, and obj is still needed after
    // that.
    std::shared_ptr<GameObject> keep = obj.shared_from_this();
    std::vector<GameObject*> subtree;
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
        subtree.push_back(&o);
        for (auto& c : o.children_) collect(*c);
    };
    collect(obj);
    // Every component of the subtree hears onDisable before any hears onRemove.
    for (auto* o : subtree)
        for (auto& c : o->components_) goDormant(*c);
    for (auto* o : subtree) {
        for (auto& c : o->components_) retire(*c);
        o->removed_ = true;
        o->activeInHierarchy_ = false;
    }
    if (obj.parent_) {
        std::erase_if(obj.parent_->children_, [&](auto& c) { return c.get() == &obj; });
        obj.parent_ = nullptr;
    } else {
        detachRoot(obj);
    }
    // Break the ownership chains so that weak handles into the subtree read empty now.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        (*it)->components_.clear();
        (*it)->children_.clear();
    }
}

namespace {
// Translates pointers for copied fields: one into the cloned subtree becomes its counterpart in
// the copy, while one to anything else, null included, comes back unchanged.
class SubtreeCloneMap : public CloneMap {
  public:
    std::unordered_map<GameObject*, GameObject*> objects;
    std::unordered_map<Component*, Component*> components;
    GameObject* mapObject(GameObject* o) const override {
        auto it = objects.find(o);
        return it == objects.end() ? o : it->second;
    }
    Component* mapComponent(Component* c) const override {
        auto it = components.find(c);
        return it == components.end() ? c : it->second;
    }
};
}  // namespace

GameObject& Engine::clone(GameObject& original, GameObject* parent) {
    return clone(original, original.transform().position(), original.transform().rotation(), parent);
}

// Works in two rounds: it first builds every object and component, then copies the field values. A
// field may refer to a component further down the tree, whose copy must exist before the reference
// can be translated.
GameObject& Engine::clone(GameObject& original, Vec3 position, Quat rotation, GameObject* parent) {
    SubtreeCloneMap map;
    std::vector<std::pair<Component*, Component*>> pairs;
    std::function<std::shared_ptr<GameObject>(GameObject&)> copyTree = [&](GameObject& src) {
        auto dst = createStagedObject(src.name_);
        dst->tag_ = src.tag_;
        dst->layer_ = src.layer_;
        dst->activeSelf_ = src.activeSelf_;
        dst->transform_.setLocalPosition(src.transform_.localPosition());
        dst->transform_.setLocalRotation(src.transform_.localRotation());
        dst->transform_.setLocalScale(src.transform_.localScale());
        map.objects[&src] = dst.get();
        for (auto& c : src.components_) {
            // Components that are removed, have no class information or cannot be created by name
            // are left out. They do not enter the map, so a copied reference to one still points
            // at the original.
            if (c->removed_ || !c->classInfo_) continue;
            auto copy = registry_.create(c->classInfo_->name);
            if (!copy) continue;
            copy->enabled_ = c->enabled_;
            map.components[c.get()] = copy.get();
            pairs.emplace_back(c.get(), copy.get());
            dst->attach(std::move(copy), false);
        }
        for (auto& ch : src.children_) {
            if (ch->removed_) continue;
            auto child = copyTree(*ch);
            child->parent_ = dst.get();
            dst->children_.push_back(std::move(child));
        }
        return dst;
    };
    auto root = copyTree(original);
    // Only the top object gets the suffix: "Ball" becomes "Ball(Clone)" and its children keep
    // their names.
    root->name_ = original.name_ + "(Clone)";
    // Only the listed fields and enabled_ carry over; other state is whatever the registry's
    // create gave the copy.
    for (auto& [from, to] : pairs)
        for (auto& f : from->classInfo_->fields) f.copy(*from, *to, map);
    if (parent) {
        root->parent_ = parent;
        parent->children_.push_back(root);
    } else {
        sceneRoots_.push_back(root);
    }
    // Position and rotation are set once the parent link exists and before placeSubtree, so the
    // first hooks already see the copy in its place with its fields filled.
    root->transform_.setPosition(position);
    root->transform_.setRotation(rotation);
    placeSubtree(*root);
    return *root;
}

// ---- look-ups ------------------------------------------------------------------------------------------

std::vector<GameObject*> Engine::rootObjects() const {
    // Scene roots come before kept ones, so a search that stops at its first match prefers the
    // current scene.
    std::vector<GameObject*> out;
    out.reserve(sceneRoots_.size() + keptRoots_.size());
    for (auto& r : sceneRoots_)
        if (!r->removed_) out.push_back(r.get());
    for (auto& r : keptRoots_)
        if (!r->removed_) out.push_back(r.get());
    return out;
}

namespace {
// Searches depth first. Without includeInactive an inactive object ends the search of its whole
// branch.
GameObject* findInTree(GameObject& o, std::string_view name, bool includeInactive) {
    if (!includeInactive && !o.activeInHierarchy()) return nullptr;
    if (o.name() == name && !o.removed()) return &o;
    for (auto& c : o.children())
        if (auto* f = findInTree(*c, name, includeInactive)) return f;
    return nullptr;
}
}  // namespace

GameObject* Engine::find(std::string_view nameOrPath) const {
    // A path is resolved without regard to activity and checked afterwards. If two objects share
    // the path and the first is inactive, the result is null, whereas a search by plain name
    // passes over inactive objects and goes on.
    if (nameOrPath.find('/') != std::string_view::npos) {
        GameObject* o = findIncludingInactive(nameOrPath);
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    for (auto* r : rootObjects())
        if (auto* f = findInTree(*r, nameOrPath, false)) return f;
    return nullptr;
}

GameObject* Engine::findIncludingInactive(std::string_view nameOrPath) const {
    std::string_view path = nameOrPath;
    // A leading slash is dropped: "/UI/Panel/Title" looks for a root "UI" and asks it for
    // "Panel/Title". "/Ball" has no slash left and is searched for at any depth, like "Ball".
    // Several roots with the same name are tried in turn.
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    if (slash == std::string_view::npos) {
        for (auto* r : rootObjects())
            if (auto* f = findInTree(*r, path, true)) return f;
        return nullptr;
    }
    std::string_view first = path.substr(0, slash);
    for (auto* r : rootObjects())
        if (r->name() == first)
            if (auto* f = r->findChild(path.substr(slash + 1))) return f;
    return nullptr;
}

void Engine::visitObjects(const std::function<void(GameObject&)>& fn, bool includeInactive) const {
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        // Skipping an object skips everything below it, so an active child of an inactive parent
        // is not visited either.
        if (o.removed() || (!includeInactive && !o.activeInHierarchy())) return;
        fn(o);
        // The child list is copied because fn may add, move or remove children.
        auto kids = o.children();
        for (auto& c : kids) walk(*c);
    };
    for (auto* r : rootObjects()) walk(*r);
}

// The visit cannot be stopped early, so the first match is held and later ones are ignored.
GameObject* Engine::findWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    visitObjects(
        [&](GameObject& o) {
            if (!found && o.tag() == tag) found = &o;
        },
        false);
    return found;
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    visitObjects(
        [&](GameObject& o) {
            if (o.tag() == tag) out.push_back(&o);
        },
        false);
    return out;
}

// ---- scenes --------------------------------------------------------------------------------------------

int Engine::buildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == name) return static_cast<int>(i);
    return -1;
}

// An index outside the build list is logged and leaves an earlier request standing; a valid one
// replaces it. This also covers reloadScene when the active scene is not in the list and its index
// is -1.
void Engine::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        log_.error("no scene at build index " + std::to_string(buildIndex));
        return;
    }
    requestedScene_ = buildList_[static_cast<size_t>(buildIndex)];
}

void Engine::loadScene(std::string_view name) {
    requestedScene_ = std::string(name);
}

bool Engine::loadSceneNow(const std::string& nameOrIndex) {
    std::string name = nameOrIndex;
    int index = -1;
    auto [p, ec] = std::from_chars(nameOrIndex.data(), nameOrIndex.data() + nameOrIndex.size(), index);
    // The text counts as an index only if all of it is a number that fits an int: "3" is an index,
    // "3b" and "Level3" are names, and "-1" is an index that fails the range check.
    if (ec == std::errc() && p == nameOrIndex.data() + nameOrIndex.size()) {
        if (index < 0 || index >= static_cast<int>(buildList_.size())) {
            lastFaults_ = {"no scene at build index " + nameOrIndex};
            log_.error(lastFaults_.front());
            return false;
        }
        name = buildList_[static_cast<size_t>(index)];
    }
    requestedScene_ = name;
    performSceneLoad();
    return lastFaults_.empty() && activeSceneName_ == name;
}

// Needs a request to be set. The new scene is built completely before the old one is unloaded, so
// a failed build leaves the running world as it was.
void Engine::performSceneLoad() {
    std::string name = *requestedScene_;
    // Cleared before any hook runs, so a load requested by the new scene's hooks is not wiped out.
    requestedScene_.reset();
    lastFaults_.clear();
    if (!sceneSource_) {
        lastFaults_.push_back(name + ": no scene source");
        log_.error(lastFaults_.back());
        return;
    }
    auto built = sceneSource_(*this, name, lastFaults_);
    if (!built) {
        if (lastFaults_.empty()) lastFaults_.push_back(name + ": scene could not be loaded");
        for (auto& f : lastFaults_) log_.error(f);
        return;
    }
    unloadCurrentScene();
    activeSceneName_ = built->name.empty() ? name : built->name;
    activeSceneIndex_ = buildIndexOf(activeSceneName_);
    sceneSettings_ = built->settings;
    // Physics time left over from the old scene is dropped and sceneTime restarts before place, so
    // the new objects' first hooks already read 0.
    physicsAccumulator_ = 0;
    time_.fixedStepLag = 0;
    time_.sceneTime = 0;
    place(built->roots);
    for (auto& s : systems_) s->afterSceneLoad();
    if (onSceneLoaded) onSceneLoaded();
}

// Systems are told while the old objects still exist. Roots marked as kept are passed over, and so
// are pending removals whose target is still alive.
void Engine::unloadCurrentScene() {
    for (auto& s : systems_) s->beforeSceneUnload();
    auto roots = sceneRoots_;
    for (auto& r : roots)
        if (!r->kept_) destroyNow(*r);
    sceneRoots_.clear();
    std::erase_if(removals_, [](auto& r) { return r.object.expired() && r.component.expired(); });
}

}  // namespace hp
