// Everything attached to an object is a component. The engine calls its lifecycle hooks only while the
// component is enabled and its object is active in the hierarchy.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace hp {

class GameObject;
class Transform;
class Engine;
class Collider;
struct Collision;
struct MoverHit;
class Area2D;
struct ClassInfo;

// The hooks the engine and the physics pass over for a component whose class does not override them.
// A component made from its type (GameObject::addComponent, the registry's factory) knows which of
// these its class has; one made any other way counts as having them all.
enum class Hook : std::uint16_t {
    PhysicsStep = 1 << 0,
    Update = 1 << 1,
    LateUpdate = 1 << 2,
    Draw = 1 << 3,
    TriggerEnter = 1 << 4,
    TriggerStay = 1 << 5,
    TriggerLeave = 1 << 6,
};
using HookMask = std::uint16_t;
constexpr HookMask hookBit(Hook h) {
    return static_cast<HookMask>(h);
}
constexpr HookMask kAllHooks = 0x7f;
constexpr HookMask kTriggerHooks =
    hookBit(Hook::TriggerEnter) | hookBit(Hook::TriggerStay) | hookBit(Hook::TriggerLeave);

class Component : public std::enable_shared_from_this<Component> {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;
    bool attached() const { return owner_ != nullptr; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, on an object active in the hierarchy, and not removed.
    bool isActiveAndEnabled() const;
    // The class name the component is registered under ("" for unregistered classes).
    std::string_view typeName() const;
    const ClassInfo* classInfo() const { return classInfo_; }
    // The hooks this component's class overrides (every one when that is not known).
    HookMask hooks() const { return hooks_; }
    bool hasHook(Hook h) const { return (hooks_ & hookBit(h)) != 0; }

    // --- lifecycle hooks -------------------------------------------------------------------------------
    virtual void onCreate() {}  // once, when the object is first active
    virtual void onEnable() {}
    virtual void onStart() {}  // once, before the component's first frame
    virtual void onPhysicsStep() {}
    virtual void onUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerStay(Collider& other) {}
    virtual void onTriggerLeave(Collider& other) {}
    virtual void onCollisionEnter(const Collision& collision) {}
    virtual void onTriggerEnter2D(Area2D& other) {}
    virtual void onTriggerLeave2D(Area2D& other) {}
    virtual void onMoverHit(const MoverHit& hit) {}
    virtual void onDraw() {}
    virtual void onAppPause(bool paused) {}
    virtual void onAppQuit() {}
    virtual void onDisable() {}
    virtual void onRemove() {}

    // True for the game's scripts and package props (they derive from Script).
    virtual bool isScript() const { return false; }
    // Called once when the component has been attached to its object and its fields are set.
    virtual void onAttached() {}

    std::shared_ptr<Component> selfShared() { return shared_from_this(); }

  private:
    friend class GameObject;
    friend class Engine;
    friend class Registry;
    GameObject* owner_ = nullptr;
    const ClassInfo* classInfo_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;  // onCreate has run
    bool started_ = false;  // onStart has run
    bool live_ = false;     // onEnable ran and onDisable has not (the component is "on")
    bool removed_ = false;
    bool startQueued_ = false;
    HookMask hooks_ = kAllHooks;
    int frameSlot_ = -1;  // index in the engine's per-frame list
};

namespace hook_detail {
// True when no class between Component and T declares the hook: &T::hook is then Component's own.
// A hook T declares, overloads or hides from view counts as overridden.
template <class Member, class Base>
concept Same = std::same_as<Member, Base>;
template <class T>
concept KeepsPhysicsStep = requires {
    requires Same<decltype(&T::onPhysicsStep), void (Component::*)()>;
};
template <class T>
concept KeepsUpdate = requires {
    requires Same<decltype(&T::onUpdate), void (Component::*)()>;
};
template <class T>
concept KeepsLateUpdate = requires {
    requires Same<decltype(&T::onLateUpdate), void (Component::*)()>;
};
template <class T>
concept KeepsDraw = requires {
    requires Same<decltype(&T::onDraw), void (Component::*)()>;
};
template <class T>
concept KeepsTriggerEnter = requires {
    requires Same<decltype(&T::onTriggerEnter), void (Component::*)(Collider&)>;
};
template <class T>
concept KeepsTriggerStay = requires {
    requires Same<decltype(&T::onTriggerStay), void (Component::*)(Collider&)>;
};
template <class T>
concept KeepsTriggerLeave = requires {
    requires Same<decltype(&T::onTriggerLeave), void (Component::*)(Collider&)>;
};
}  // namespace hook_detail

// The hooks class T overrides, worked out when it is compiled.
template <class T>
constexpr HookMask hookMaskOf() {
    using namespace hook_detail;
    HookMask m = 0;
    if constexpr (!KeepsPhysicsStep<T>) m |= hookBit(Hook::PhysicsStep);
    if constexpr (!KeepsUpdate<T>) m |= hookBit(Hook::Update);
    if constexpr (!KeepsLateUpdate<T>) m |= hookBit(Hook::LateUpdate);
    if constexpr (!KeepsDraw<T>) m |= hookBit(Hook::Draw);
    if constexpr (!KeepsTriggerEnter<T>) m |= hookBit(Hook::TriggerEnter);
    if constexpr (!KeepsTriggerStay<T>) m |= hookBit(Hook::TriggerStay);
    if constexpr (!KeepsTriggerLeave<T>) m |= hookBit(Hook::TriggerLeave);
    return m;
}

}  // namespace hp
