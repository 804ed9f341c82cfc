/*
 * Walks the scene's objects and turns solid box colliders that are not expected to move into
 * oriented boxes for the navmesh, each marked as floor or obstacle. Collider fields are read by
 * name through the class's reflection data, with a fallback when a field is missing or its JSON
 * has the wrong type. Two walks up the parent chain decide what is left out: one looks for rigid
 * bodies, the other for agents and modifiers.
 */
#include "platform/navigation/nav_scene_geometry.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_mesh_agent.h"

namespace hp {
namespace {

// The result is null or points into `storage`, so it is valid only while the caller's Json lives.
const Json* readField(const Component& c, const char* name, Json& storage) {
    const ClassInfo* info = c.classInfo();
    const FieldInfo* field = info ? info->field(name) : nullptr;
    if (!field || !field->read) return nullptr;
    storage = field->read(c);
    return &storage;
}

bool boolField(const Component& c, const char* name, bool fallback) {
    Json j;
    const Json* v = readField(c, name, j);
    return v && v->is_boolean() ? v->get<bool>() : fallback;
}

Vec3 vecField(const Component& c, const char* name, Vec3 fallback) {
    Json j;
    const Json* v = readField(c, name, j);
    // Anything but exactly three numbers gives the whole fallback; a vector is never half read.
    if (!v || !v->is_array() || v->size() != 3) return fallback;
    for (const Json& e : *v)
        if (!e.is_number()) return fallback;
    return {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
}

bool isRigidBody(const Component& c) {
    const std::string_view name = c.typeName();
    return name == "Rigidbody" || name == "RigidBody";
}

bool hasRigidBody(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        for (const auto& c : o->components())
            if (isRigidBody(*c)) return true;
    }
    return false;
}

}  // namespace

bool leftOutOfNavMesh(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        for (const auto& c : o->components()) {
            if (dynamic_cast<const NavMeshAgent*>(c.get())) return true;
            // A modifier with the flag off does not end the search, so an ancestor can still leave
            // the object out.
            if (auto* m = dynamic_cast<const NavMeshModifier*>(c.get()); m && m->ignoreFromBuild) return true;
        }
    }
    return false;
}

void collectSceneGeometry(Engine& engine, NavGeometry& geometry) {
    engine.visitObjects(
        [&](GameObject& object) {
            if (!object.activeInHierarchy()) return;
            for (const auto& c : object.components()) {
                if (c->typeName() != "BoxCollider" || !c->isActiveAndEnabled()) continue;
                if (boolField(*c, "isTrigger", false) || hasRigidBody(object) || leftOutOfNavMesh(object))
                    continue;
                const Transform& t = object.transform();
                const Vec3 size = scale(vecField(*c, "size", Vec3::one()), t.lossyScale());
                NavBox box;
                box.center = t.transformPoint(vecField(*c, "center", Vec3::zero()));
                // A mirrored scale makes a size negative, hence fabs: size 2 under scale -3 is -6,
                // giving a half extent of 3.
                box.halfExtents = {std::fabs(size.x) / 2, std::fabs(size.y) / 2, std::fabs(size.z) / 2};
                box.rotation = t.rotation();
                const NavSurface surface =
                    boolField(*c, "walkable", false) ? NavSurface::Walkable : NavSurface::Obstacle;
                // Caught per collider, so one rejected box does not end the walk.
                try {
                    geometry.addBox(box, surface);
                } catch (const std::invalid_argument& e) {
                    engine.log().warn("Navigation: collider on \"" + object.name() +
                                      "\" left out: " + e.what());
                }
            }
        },
        false);
}

}  // namespace hp
