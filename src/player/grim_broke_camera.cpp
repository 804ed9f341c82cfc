/*
 * Sets BrokeIt on the player's Grim_DigitalCamera when a collider with the player's tag enters,
 * and does so only while that camera is in use and not yet broken.
 */
#include "player/grim_broke_camera.h"

#include "common/names.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "props/grim_digital_camera.h"

namespace hp {

void Grim_BrokeCamera::onStart() {
    Player = Ref<GameObject>(engine().find(names::kPlayer));
}

void Grim_BrokeCamera::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag(names::kPlayerTag)) return;
    GameObject* p = Player.get();
    auto* cam = p ? p->getComponent<Grim_DigitalCamera>() : nullptr;
    if (cam && cam->UsingCamera && !cam->broken) cam->BrokeIt = true;
}

}  // namespace hp
