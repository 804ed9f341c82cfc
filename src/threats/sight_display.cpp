/*
 * Matches the stripe object to the player's saved sight pattern setting every frame, so a change
 * shows during play; unset means off.
 */
#include "threats/sight_display.h"

#include "common/player_settings.h"
#include "platform/core/game_object.h"
#include "platform/host/services_system.h"

namespace hp {

void SightDisplay::onUpdate() {
    GameObject* stripes = pattern.get();
    if (!stripes) return;
    const bool on = services(*this).prefs().getInt(settings_keys::kSightPattern, 0) != 0;
    if (stripes->activeSelf() != on) stripes->setActive(on);
}

}  // namespace hp
