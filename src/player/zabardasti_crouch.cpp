/*
 * Reacts to the player entering and leaving a trigger volume. camHolder filters out other
 * colliders and finds the player's camera holder, whose head bob is off while the player is
 * inside. MoveToPosition is the sequence that steps the holder's height between 0 and -1.2, with a
 * sound at its start.
 */
#include "player/zabardasti_crouch.h"

#include <string>

#include "common/names.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "player/head_bob.h"

namespace hp {

void ZabardastiCrouch::onStart() {
    gm = Ref<GameObject>(engine().find(names::kGameManager));
}

GameObject* ZabardastiCrouch::camHolder(Collider& other) const {
    // The collider is matched by tag, but the player is then found by name, so both must be set up
    // in the scene.
    if (!other.gameObject().compareTag(names::kPlayerTag)) return nullptr;
    GameObject* player = engine().find(names::kPlayer);
    return player ? player->findChild(names::kCamHolder) : nullptr;
}

void ZabardastiCrouch::play(std::string_view clip) {
    // The clip plays from the game manager's audio source; without one there is no sound.
    if (GameObject* g = gm.get())
        if (auto* a = g->getComponent<AudioSource>()) a->playOneShot(std::string(clip));
}

void ZabardastiCrouch::onTriggerEnter(Collider& other) {
    GameObject* holder = camHolder(other);
    if (!holder) return;
    if (auto* bob = holder->getComponent<Grim_HeadBob>()) bob->setEnabled(false);
    MoveToPosition(Ref<GameObject>(holder), true);
}

void ZabardastiCrouch::onTriggerLeave(Collider& other) {
    GameObject* holder = camHolder(other);
    if (!holder) return;
    MoveToPosition(Ref<GameObject>(holder), false);
    if (auto* bob = holder->getComponent<Grim_HeadBob>()) bob->setEnabled(true);
}

Sequence ZabardastiCrouch::MoveToPosition(Ref<GameObject> go, bool goingDown) {
    float position = goingDown ? 0.0f : -1.2f;
    play(goingDown ? clips::kHide : clips::kUnhide);
    // Going down, the heights are 0, -0.05, -0.1 and so on, one per frame for about 24 frames, so
    // the duration follows the frame rate. Each write also sets local x and z to 0.
    while (goingDown ? position > -1.2f : position < 0.0f) {
        if (GameObject* o = go.get()) o->transform().setLocalPosition({0, position, 0});
        position += goingDown ? -0.05f : 0.05f;
        co_await endOfFrame();
    }
}

}  // namespace hp
