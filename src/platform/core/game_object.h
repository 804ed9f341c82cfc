// A scene object: name, tag, layer, active flag, one transform, ordered children and components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect_value.h"
#include "platform/core/transform.h"

namespace hp {

class Engine;

class GameObject : public std::enable_shared_from_this<GameObject> {
  public:
    GameObject(Engine& engine, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    Engine& engine() const { return *engine_; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);
    // Removed (or waiting for removal at the end of this frame).
    bool removed() const { return removed_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // --- hierarchy -----------------------------------------------------------------------------------
    GameObject* parent() const { return parent_; }
    void setParent(GameObject* newParent, bool keepWorldPosition = true);
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* child(int index) const;
    // A child by name, or a path of child names "a/b/c"; inactive children count.
    GameObject* findChild(std::string_view nameOrPath) const;
    // Any descendant with this name (depth first), inactive ones included.
    GameObject* findDescendant(std::string_view name) const;
    bool isChildOf(const GameObject& ancestor) const;
    std::string path() const;
    GameObject& root();

    // --- components ----------------------------------------------------------------------------------
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        c->Component::hooks_ = hookMaskOf<T>();
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    // Attaches a component made elsewhere (the scene loader, clone). Runs its hooks if the object is live.
    Component& attach(std::shared_ptr<Component> component, bool runHooks = true);
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->removed_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->removed_) out.push_back(t);
        return out;
    }
    // Self first, then children depth first; inactive objects only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    // Self, then each ancestor.
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    Component* getComponentByType(std::string_view typeName) const;
    void removeComponent(Component& c);
    // Goes up whenever a component is attached or dropped or the object changes parent, so a module
    // may keep what it found on the object until this moves.
    std::uint64_t componentsVersion() const { return componentsVersion_; }

    // --- messages by operation name -------------------------------------------------------------------
    // Calls the operation on every component of this object that registered it. Returns how many ran.
    int sendMessage(std::string_view op, const Arg& arg = {});
    // The same on this object and each of its ancestors.
    int sendMessageUpwards(std::string_view op, const Arg& arg = {});

    // Keeps this root object alive when another scene loads.
    void keepAcrossSceneLoads();
    bool keptAcrossSceneLoads() const { return kept_; }

    std::shared_ptr<GameObject> selfShared() { return shared_from_this(); }
    bool placed() const { return placed_; }

  private:
    friend class Engine;
    friend class Transform;
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->removed_) out.push_back(t);
        for (auto& ch : children_) ch->template collectInChildren<T>(out, includeInactive);
    }
    void refreshActive(bool parentActive);
    // Sets the hierarchy flags below and at `o` and lists the objects whose flag changed.
    static void collectChanged(GameObject& o, bool parentActive, std::vector<GameObject*>& changed,
                               std::vector<bool>& nowActive);
    void becameActive();
    void becameInactive();
    // Moves componentsVersion() and the engine's count of such changes together.
    void componentsChanged();

    // What the modules read of every moving object at each step (its layer and flags, its parent and its
    // transform's change count) first, next to each other, so that an object costs one or two cache
    // lines to look at; names, lists and the rest after.
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool placed_ = false;  // part of the running world (hooks run); false while a scene is being built
    bool removed_ = false;
    bool kept_ = false;
    GameObject* parent_ = nullptr;
    Transform transform_;
    Engine* engine_;
    std::uint64_t componentsVersion_ = 0;
    std::string name_;
    std::string tag_ = "Untagged";
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
};

}  // namespace hp
