/*
 * Fills the navmesh source from the physics system's static shapes, or from the scene's colliders
 * when the engine has no such system. Boxes are added one at a time, so a rejected one is reported
 * by its owner's name, while triangles are batched by surface kind.
 */
#include "platform/navigation/physics_geometry.h"

#include <stdexcept>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/navigation/nav_scene_geometry.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

namespace hp {
namespace {

// Short-circuit order matters: gameObject() is reached only for a non-null, attached collider.
bool keep(const Collider* collider) {
    return collider && collider->attached() && !leftOutOfNavMesh(collider->gameObject());
}

const char* ownerName(const Collider* collider) {
    return collider && collider->attached() ? collider->gameObject().name().c_str() : "?";
}

}  // namespace

void collectPhysicsGeometry(Engine& engine, NavGeometry& geometry) {
    PhysicsSystem* physics = engine.system<PhysicsSystem>();
    if (!physics) {
        collectSceneGeometry(engine, geometry);
        return;
    }
    const StaticGeometry statics = physics->staticGeometry();
    for (const StaticBox& b : statics.boxes) {
        if (!keep(b.collider)) continue;
        try {
            geometry.addBox({b.center, b.halfExtents, b.rotation},
                            b.walkable ? NavSurface::Walkable : NavSurface::Obstacle);
        } catch (const std::invalid_argument& e) {
            engine.log().warn(std::string("Navigation: collider on \"") + ownerName(b.collider) +
                              "\" left out: " + e.what());
        }
    }
    // Round shapes come as triangles; gather them per surface kind so the soup is added in two calls.
    for (const bool walkable : {true, false}) {
        std::vector<Vec3> vertices;
        std::vector<int> indices;
        for (const StaticTriangle& t : statics.triangles) {
            if (t.walkable != walkable || !keep(t.collider)) continue;
            for (Vec3 v : {t.a, t.b, t.c}) {
                // The index is taken before the push, so it names the vertex about to be added.
                // Triangles share no vertices: the first uses 0, 1, 2 and the second 3, 4, 5.
                indices.push_back(static_cast<int>(vertices.size()));
                vertices.push_back(v);
            }
        }
        if (indices.empty()) continue;
        // Caught per surface kind, so a rejected walkable batch still lets the obstacles be tried.
        try {
            geometry.addTriangles(vertices, indices, walkable ? NavSurface::Walkable : NavSurface::Obstacle);
        } catch (const std::invalid_argument& e) {
            engine.log().warn(std::string("Navigation: round colliders left out: ") + e.what());
        }
    }
}

}  // namespace hp
