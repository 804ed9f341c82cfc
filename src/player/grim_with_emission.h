// Highlight of an object the player looks at: its renderer wears `raycasted_mat` while the player's
// interaction raycast has it in view and `normal_mat` otherwise.
#pragma once

#include <string>

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class Grim_RaycastManager;

class Grim_WithEmission : public Script {
  public:
    bool rayed = false;
    Ref<GameObject> mesh;    // the object whose renderer swaps material; this object
    std::string normal_mat;  // material names of the scene's material library
    std::string raycasted_mat;
    Ref<Grim_RaycastManager> rayScript;  // in the children of "Player"

    void onStart() override;
    void onUpdate() override;

    static void reflect(ClassBuilder<Grim_WithEmission>& c);
};

}  // namespace hp
