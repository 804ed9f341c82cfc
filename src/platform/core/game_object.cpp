/*
 * Keeps the scene tree and switches components on and off as objects become active, become
 * inactive or move. setActive and setParent both end in refreshActive, which first updates the
 * flags of the whole subtree and then runs hooks on the objects that changed. Hooks may change
 * components and objects again, so the hook loops work on copies and test the state anew. The
 * engine takes the objects without a parent and hears of components going live or dormant.
 */
#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace hp {

// transform_ is declared before engine_ and name_, so it is built first and gets a reference to an
// object whose engine and name are not set yet.
GameObject::GameObject(Engine& engine, std::string name)
    : transform_(*this), engine_(&engine), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::refreshActive(bool parentActive) {
    // Set the flags of the whole subtree first, so that hooks see a consistent hierarchy.
    std::vector<GameObject*> changed;
    std::vector<bool> nowActive;
    collectChanged(*this, parentActive, changed, nowActive);
    if (!placed_) return;
    for (size_t i = 0; i < changed.size(); ++i) {
        GameObject* o = changed[i];
        // An earlier hook may have removed this object or switched it back. If A's onEnable turns
        // off B, the nested refreshActive has already dealt with B, and its stale entry here is
        // skipped.
        if (o->removed_ || o->activeInHierarchy_ != nowActive[i]) continue;
        if (nowActive[i])
            o->becameActive();
        else
            o->becameInactive();
    }
}

void GameObject::collectChanged(GameObject& o, bool parentActive, std::vector<GameObject*>& changed,
                                std::vector<bool>& nowActive) {
    bool active = parentActive && o.activeSelf_;
    if (active != o.activeInHierarchy_) {
        changed.push_back(&o);
        nowActive.push_back(active);
    }
    o.activeInHierarchy_ = active;
    // Children are visited even when this flag did not change, and parents are listed before
    // children, which sets the hook order.
    for (auto& c : o.children_) collectChanged(*c, active, changed, nowActive);
}

void GameObject::becameActive() {
    auto comps = components_;  // hooks may add components
    for (auto& c : comps) {
        if (c->removed_ || !activeInHierarchy_) continue;
        if (!c->created_) {
            c->created_ = true;
            c->onCreate();
        }
        // onCreate may have disabled or removed the component or switched the object off, so
        // everything is tested again. live_ is set before the hooks so that a nested activation
        // does not enable it twice.
        if (c->enabled_ && !c->live_ && activeInHierarchy_ && !c->removed_) {
            c->live_ = true;
            engine_->componentWentLive(*c);
            c->onEnable();
            if (!c->started_) engine_->queueStart(*c);
        }
    }
}

void GameObject::becameInactive() {
    auto comps = components_;
    for (auto& c : comps) {
        // live_ alone decides, so onDisable runs just for components that were switched on, and
        // clearing it first prevents a second run from inside the hook.
        if (c->live_) {
            c->live_ = false;
            engine_->componentWentDormant(*c);
            c->onDisable();
        }
    }
}

void GameObject::componentsChanged() {
    ++componentsVersion_;
    ++engine_->componentChanges_;
}

void GameObject::setParent(GameObject* newParent, bool keepWorldPosition) {
    if (newParent == parent_) return;
    // Moving A under A/B would close a loop on which path() and root() never end. newParent cannot
    // be null inside this branch, as both tests fail for null.
    if (newParent == this || (newParent && newParent->isChildOf(*this))) {
        engine_->registry().reportOnce(*engine_, "setParent." + path() + ">" + newParent->path(),
                                       "setParent: '" + path() + "' cannot go under '" + newParent->path() +
                                           "', which is itself or below it; the hierarchy stays as it was");
        return;
    }
    componentsChanged();
    // World values depend on the parent, so they are read before it changes.
    Vec3 worldPos = transform_.position();
    Quat worldRot = transform_.rotation();
    Vec3 worldScale = transform_.lossyScale();
    // The old list may hold the last owning pointer; self keeps the object alive until the new
    // list has it.
    std::shared_ptr<GameObject> self = shared_from_this();
    // Take this object out of its current list.
    if (parent_) {
        std::erase_if(parent_->children_, [this](auto& c) { return c.get() == this; });
    } else {
        engine_->detachRoot(*this);
    }
    parent_ = newParent;
    if (newParent)
        newParent->children_.push_back(self);
    else
        engine_->attachRoot(self);
    transform_.markDirty();
    if (keepWorldPosition) {
        transform_.setPosition(worldPos);
        transform_.setRotation(worldRot);
        if (newParent) {
            // Per axis, local scale is world scale over parent scale: 6 under a parent of 2
            // becomes 3. For a parent scale within 1e-6 of zero the world value is used undivided.
            Vec3 ps = newParent->transform().lossyScale();
            auto safe = [](float a, float b) { return std::abs(b) > 1e-6f ? a / b : a; };
            transform_.setLocalScale(
                {safe(worldScale.x, ps.x), safe(worldScale.y, ps.y), safe(worldScale.z, ps.z)});
        } else {
            transform_.setLocalScale(worldScale);
        }
    }
    refreshActive(newParent ? newParent->activeInHierarchy_ : true);
}

GameObject* GameObject::child(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

GameObject* GameObject::findChild(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        // For "a/b" the first pass takes "a" and leaves "b"; the second finds no slash and stops
        // after the match. The first sibling with a matching name is final, and an empty path
        // gives null.
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& c : cur->children_)
            if (!c->removed_ && c->name_ == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return cur == this ? nullptr : const_cast<GameObject*>(cur);
}

GameObject* GameObject::findDescendant(std::string_view n) const {
    for (auto& c : children_) {
        if (c->removed_) continue;
        if (c->name_ == n) return c.get();
        if (auto* d = c->findDescendant(n)) return d;
    }
    return nullptr;
}

bool GameObject::isChildOf(const GameObject& ancestor) const {
    for (const GameObject* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

std::string GameObject::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

GameObject& GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

Component& GameObject::attach(std::shared_ptr<Component> component, bool runHooks) {
    Component& c = *component;
    c.owner_ = this;
    if (!c.classInfo_) c.classInfo_ = engine_->registry().find(typeid(c));
    components_.push_back(std::move(component));
    componentsChanged();
    c.onAttached();
    // If hooks do not run now, created_ stays false and becameActive runs onCreate once the object
    // becomes active.
    if (runHooks && placed_ && activeInHierarchy_) {
        c.created_ = true;
        c.onCreate();
        if (c.enabled_ && !c.live_ && activeInHierarchy_ && !c.removed_) {
            c.live_ = true;
            engine_->componentWentLive(c);
            c.onEnable();
            engine_->queueStart(c);
        }
    }
    return c;
}

Component* GameObject::getComponentByType(std::string_view typeName) const {
    // Exact names go first over the whole list, so a component of the very type wins over an
    // earlier one derived from it.
    for (auto& c : components_)
        if (!c->removed_ && c->typeName() == typeName) return c.get();
    // Also accept a registered base class name.
    if (const ClassInfo* want = engine_->registry().find(typeName)) {
        for (auto& c : components_) {
            if (c->removed_ || !c->classInfo()) continue;
            for (auto& b : c->classInfo()->bases)
                if (b == want->type) return c.get();
        }
    }
    return nullptr;
}

void GameObject::removeComponent(Component& c) {
    engine_->removeComponent(c);
}

int GameObject::sendMessage(std::string_view op, const Arg& arg) {
    int handled = 0;
    auto comps = components_;
    for (auto& c : comps) {
        if (c->removed_) continue;
        if (engine_->registry().call(*c, op, arg)) ++handled;
    }
    // An object without a taker is usual; a name no class has is a misspelt message.
    if (handled == 0 && !engine_->registry().anyClassHasOp(op))
        engine_->registry().reportOnce(*engine_, "message." + std::string(op),
                                       "message: no class has an operation '" + std::string(op) +
                                           "' (sent to '" + name_ + "'); nothing ran");
    return handled;
}

int GameObject::sendMessageUpwards(std::string_view op, const Arg& arg) {
    int handled = 0;
    // The parent is read after the object's own components ran, so a move made by them changes who
    // is asked next.
    for (GameObject* o = this; o; o = o->parent_) handled += o->sendMessage(op, arg);
    return handled;
}

void GameObject::keepAcrossSceneLoads() {
    // Called on a child, this keeps the whole tree it belongs to, as the mark goes on the root.
    GameObject& r = root();
    r.kept_ = true;
    engine_->keepRoot(r);
}

}  // namespace hp
