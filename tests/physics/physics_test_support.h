// A headless engine with the physics system, and a script that writes down what physics tells it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/script.h"
#include "platform/physics/area2d.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/register_physics.h"
#include "platform/physics/rigidbody.h"

namespace hp::testing {

// Records "enter Ball", "stay Ball", "leave Ball", "collide Floor", "hit Wall", "enter2d Card", ...
class PhysicsJournal : public Script {
  public:
    std::vector<std::string> lines;
    // Full copies, added together with the "collide" lines: entry i belongs to the i-th such line,
    // not to line i of the journal.
    std::vector<Collision> collisions;
    std::vector<MoverHit> moverHits;

    // The name is copied into the line during the call, so the line can still be read after the
    // other object is gone.
    void onTriggerEnter(Collider& other) override { lines.push_back("enter " + other.gameObject().name()); }
    void onTriggerStay(Collider& other) override { lines.push_back("stay " + other.gameObject().name()); }
    void onTriggerLeave(Collider& other) override { lines.push_back("leave " + other.gameObject().name()); }
    void onCollisionEnter(const Collision& c) override {
        lines.push_back("collide " + c.gameObject->name());
        collisions.push_back(c);
    }
    void onMoverHit(const MoverHit& hit) override {
        lines.push_back("hit " + hit.gameObject->name());
        moverHits.push_back(hit);
    }
    void onTriggerEnter2D(Area2D& other) override { lines.push_back("enter2d " + other.gameObject().name()); }
    void onTriggerLeave2D(Area2D& other) override { lines.push_back("leave2d " + other.gameObject().name()); }

    // Compares whole lines, so "enter Ball" counts neither "enter Ball2" nor "enter2d Ball". Each
    // match adds 1.
    int count(const std::string& line) const {
        int n = 0;
        for (const auto& l : lines) n += l == line;
        return n;
    }
};

class PhysicsEngine {
  public:
    PhysicsEngine() {
        registerPhysicsTypes(engine.registry());
        // The engine owns the system; the pointer is borrowed and good for as long as the engine
        // lives.
        system = &engine.addSystem(std::make_unique<PhysicsSystem>());
    }
    // One frame of 0.02 s: exactly one physics step at time scale 1.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(0.02f);
    }
    // The position is set after the parent and is a world position: the child collider test gives
    // cart and wheel the same coordinates and counts on them coinciding.
    GameObject& object(const std::string& name, Vec3 position, GameObject* parent = nullptr) {
        GameObject& o = engine.createObject(name, parent);
        o.transform().setPosition(position);
        return o;
    }
    // Size and trigger flag are set after the collider is attached, so call this before the frame
    // that should see them.
    BoxCollider& box(GameObject& o, Vec3 size, bool trigger = false) {
        auto& c = o.addComponent<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return c;
    }
    Physics& physics() { return system->physics(); }

    Engine engine;
    PhysicsSystem* system = nullptr;
};

}  // namespace hp::testing
