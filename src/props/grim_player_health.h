// The player's health. Full health reads 100; falls and harmful food take it away, good food gives
// it back (the interaction code adds to `Health` directly).
#pragma once

#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class Grim_PlayerHealth : public Script {
  public:
    static constexpr float kFullHealth = 100;

    float Health = kFullHealth;

    // Takes `amount` off the health, never below 0. Negative amounts are ignored.
    void Damage(float amount);
    bool isDead() const { return Health <= 0; }

    static void reflect(ClassBuilder<Grim_PlayerHealth>& c) {
        c.field("Health", &Grim_PlayerHealth::Health).op("Damage", &Grim_PlayerHealth::Damage);
    }
};

}  // namespace hp
