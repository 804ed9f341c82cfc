/*
 * Rechecks the player's health on every update and mirrors it into the Interactable flag of the
 * Grim_InteractObject on the same object, so that good food stops being usable at full health.
 */
#include "player/grim_food.h"

#include "common/names.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "player/grim_interact_object.h"
#include "props/grim_player_health.h"

namespace hp {

void Grim_Food::onStart() {
    Player = Ref<GameObject>(engine().find(names::kPlayer));
    interactScript = Ref<Grim_InteractObject>(gameObject().getComponent<Grim_InteractObject>());
    if (GameObject* p = Player.get())
        healthScript = Ref<Grim_PlayerHealth>(p->getComponent<Grim_PlayerHealth>());
}

void Grim_Food::onUpdate() {
    // Harmful food keeps whatever Interactable value it was given, whatever the player's health.
    if (Harmful) return;
    auto* interact = interactScript.get();
    auto* health = healthScript.get();
    // The comparison is exact, so the slightest loss of health makes the food usable.
    if (interact && health) interact->Interactable = health->Health != Grim_PlayerHealth::kFullHealth;
}

void Grim_Food::reflect(ClassBuilder<Grim_Food>& c) {
    c.field("Harmful", &Grim_Food::Harmful)
        .field("value", &Grim_Food::value)
        .field("Sounds", &Grim_Food::Sounds)
        .field("SoundVolume", &Grim_Food::SoundVolume)
        .field("interactScript", &Grim_Food::interactScript)
        .field("healthScript", &Grim_Food::healthScript)
        .field("Player", &Grim_Food::Player);
}

}  // namespace hp
