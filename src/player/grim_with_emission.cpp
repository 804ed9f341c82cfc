/*
 * Each frame this compares the raycast manager's current object with its own and picks one of two
 * materials from the result. The rayed flag is only cleared here, so the highlight depends on
 * other code setting it.
 */
#include "player/grim_with_emission.h"

#include "common/names.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/mesh_renderer.h"
#include "player/grim_raycast_manager.h"

namespace hp {

void Grim_WithEmission::onStart() {
    mesh = Ref<GameObject>(&gameObject());
    if (GameObject* p = engine().find(names::kPlayer))
        rayScript = Ref<Grim_RaycastManager>(p->getComponentInChildren<Grim_RaycastManager>(true));
}

void Grim_WithEmission::onUpdate() {
    Grim_RaycastManager* ray = rayScript.get();
    // Without a raycast manager the flag is dropped every frame, so the normal material is used.
    if (!ray || ray->raycasted_obj.get() != &gameObject()) rayed = false;
    GameObject* m = mesh.get();
    if (!m) return;
    if (auto* r = m->getComponent<Renderer>()) {
        const std::string& mat = rayed ? raycasted_mat : normal_mat;
        // An empty name leaves the current material alone, and the comparison avoids setting the
        // same material again each frame.
        if (!mat.empty() && r->materialName(0) != mat) r->setMaterial(0, mat);
    }
}

void Grim_WithEmission::reflect(ClassBuilder<Grim_WithEmission>& c) {
    c.field("rayed", &Grim_WithEmission::rayed)
        .field("mesh", &Grim_WithEmission::mesh)
        .field("normal_mat", &Grim_WithEmission::normal_mat)
        .field("raycasted_mat", &Grim_WithEmission::raycasted_mat)
        .field("rayScript", &Grim_WithEmission::rayScript);
}

}  // namespace hp
