// Trigger volumes that change the level when the player walks in: switch objects on or off, remove them,
// re-parent one, play an animator state, or swap which floor's lights are on. All but the floor-light
// switch remove themselves afterwards when `selfDestroy` is set, so they fire once.
#pragma once

#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

// The player's collider entered (and the trigger has not already removed itself this frame).
bool playerEntered(const Component& trigger, const Collider& other);
// Removes the trigger's object when `selfDestroy` is set.
void removeTriggerIf(Component& trigger, bool selfDestroy);

class setActiveOnTriggerEnter : public Script {
  public:
    std::vector<Ref<GameObject>> objectsToSet;
    bool active = true;
    bool selfDestroy = true;

    void onTriggerEnter(Collider& other) override;
    static void reflect(ClassBuilder<setActiveOnTriggerEnter>& c);
};

class destroyOnTriggerEnter : public Script {
  public:
    std::vector<Ref<GameObject>> objectsToDelete;
    bool selfDestroy = true;

    void onTriggerEnter(Collider& other) override;
    static void reflect(ClassBuilder<destroyOnTriggerEnter>& c);
};

// Makes parentObject a child of parentTo (keeping where it is), or a root object when parentTo is unset.
class setParentOnTriggerEnter : public Script {
  public:
    Ref<GameObject> parentObject;
    Ref<GameObject> parentTo;
    bool selfDestroy = true;

    void onTriggerEnter(Collider& other) override;
    static void reflect(ClassBuilder<setParentOnTriggerEnter>& c);
};

// Cross-fades animationTarget's animator into a state; the fade is a fraction of that state's length.
class playAnimationOnTriggerEnter : public Script {
  public:
    Ref<GameObject> animationTarget;
    std::string stateToPlayName;
    int stateLayer = 0;
    float crossFadeTime = 0.1f;
    bool selfDestroy = true;

    void onTriggerEnter(Collider& other) override;
    static void reflect(ClassBuilder<playAnimationOnTriggerEnter>& c);
};

// Lights one floor and darkens another on every entry; never removes itself.
class toggleFloorLights : public Script {
  public:
    Ref<GameObject> floorToActivate;
    Ref<GameObject> floorToDeactivate;

    void onTriggerEnter(Collider& other) override;
    static void reflect(ClassBuilder<toggleFloorLights>& c);
};

}  // namespace hp
