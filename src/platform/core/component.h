// Everything attached to an object is a component. The engine calls its lifecycle hooks only while the
// component is enabled and its object is active in the hierarchy.
#pragma once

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
    int frameSlot_ = -1;  // index in the engine's per-frame list
};

}  // namespace hp
