/*
 * Lowers health by damage, clamped at zero.
 */
#include "props/grim_player_health.h"

#include <algorithm>

namespace hp {

void Grim_PlayerHealth::Damage(float amount) {
    // Negated so that NaN is refused too.
    if (!(amount > 0)) return;
    Health = std::max(0.0f, Health - amount);
}

}  // namespace hp
