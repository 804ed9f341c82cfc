/*
 * Hands the view from the player to the threat and stops the player's scripts.
 * switchToCaughtCamera notes the current main camera, turns the threat's camera on and the old one
 * off, then swaps the body models and disables the scripts, passing over models that are not
 * found. hideThrowingHand stands apart: it needs no player and asks the engine for the hand by
 * name.
 */
#include "threats/caught_switch.h"

#include <vector>

#include "common/names.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"

namespace hp {

namespace {
// Reaches only the components of this one object, not its children, which is why the camera holder
// gets a call of its own below. Components that are not scripts stay enabled.
void disableScripts(const GameObject& object) {
    for (auto& c : object.components())
        if (c->isScript()) c->setEnabled(false);
}
}  // namespace

void switchToCaughtCamera(GameObject& threatRoot, GameObject& player) {
    Engine& engine = threatRoot.engine();
    // The player's view, looked up before the threat's camera comes on.
    Camera* mainCamera = nullptr;
    if (auto* render = engine.system<RenderSystem>()) mainCamera = render->mainCamera();

    if (Camera* caught = threatRoot.getComponentInChildren<Camera>()) {
        caught->setEnabled(true);
        if (auto* ears = caught->gameObject().getComponent<AudioListener>()) ears->setEnabled(true);
    }
    if (mainCamera && mainCamera->enabled()) {
        // The listener goes off together with its camera, so that sound is no longer heard from
        // the player's old viewpoint.
        if (auto* ears = mainCamera->gameObject().getComponent<AudioListener>()) ears->setEnabled(false);
        mainCamera->setEnabled(false);
    }
    if (GameObject* body = player.findChild(names::kBodyModel)) body->setActive(false);
    if (GameObject* caughtPose = player.findChild(names::kPlayerCaughtModel)) caughtPose->setActive(true);
    disableScripts(player);
    if (GameObject* rig = player.findChild(names::kCamHolder)) disableScripts(*rig);
}

void hideThrowingHand(Engine& engine) {
    if (GameObject* hand = engine.find(names::kThrowAnimation))
        hand->setActive(false);
    else
        engine.log().info("Hand cant be found");
}

}  // namespace hp
