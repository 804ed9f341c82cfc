#include "game/register_game.h"

#include "frontend/register_frontend.h"
#include "level/register_level.h"
#include "objectives/register_objectives.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/navigation/register_navigation_types.h"
#include "platform/physics/register_physics.h"
#include "platform/render/render_system.h"
#include "platform/ui/register_ui.h"
#include "player/register_player.h"
#include "props/register_props.h"
#include "services/register_services.h"
#include "threats/register_threats.h"
#include "world/register_world.h"

namespace hp {

void registerAllTypes(Registry& registry) {
    // Engine components first: scripts may inherit from none of them, but scenes use both.
    registerPhysicsTypes(registry);
    registerNavigationTypes(registry);
    registerAnimationTypes(registry);
    registerAudioTypes(registry);
    registerRenderTypes(registry);
    registerUiTypes(registry);
    // The game's own scripts and the package props.
    registerLevelScripts(registry);
    registerObjectivesScripts(registry);
    registerThreatsScripts(registry);
    registerPlayerScripts(registry);
    registerFrontendScripts(registry);
    registerServicesScripts(registry);
    registerWorldScripts(registry);
    registerPropsScripts(registry);
}

}  // namespace hp
