/*
 * The object lookups happen once in onStart, and onUpdate then does the work each frame: it moves
 * the panel's alpha, handles the toggle key, reads what the player carries and updates icons and
 * texts. The panel is driven by three shared flags: open holds the intended state, while fadeIn
 * and fadeOut pick the direction of the alpha. close(), CloseInventory() and the key branch of
 * onUpdate write all three together and leave just one fade flag set. As the alpha moves before
 * the key is read, a press shows no earlier than the next frame.
 */
#include "player/grim_simple_inventory.h"

#include <charconv>
#include <cmath>

#include "common/names.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_text.h"
#include "player/grim_key_manager.h"
#include "player/grim_raycast_manager.h"
#include "player/grim_ui_fade.h"
#include "props/grim_digital_camera.h"
#include "props/grim_flashlight.h"
#include "props/grim_pause_manager.h"

namespace hp {
namespace {

// Called every frame with the wanted state, which is harmless because the fader only gets its two
// request flags rewritten. An icon that was not found, or that has no fader, is skipped.
void fade(const Ref<GameObject>& icon, bool in) {
    GameObject* o = icon.get();
    if (!o) return;
    if (auto* f = o->getComponent<Grim_UIFade>()) {
        if (in)
            f->FadeIn();
        else
            f->FadeOut();
    }
}

Ref<UiText> textOn(Engine& engine, std::string_view name) {
    // A missing object or a missing text component gives an empty reference, so users of the
    // result test get() before writing.
    GameObject* o = engine.findIncludingInactive(name);
    return Ref<UiText>(o ? o->getComponent<UiText>() : nullptr);
}

}  // namespace

std::string batteryText(float batteries) {
    // to_chars writes no terminating zero, so the string is built from the range up to end. 3.0
    // becomes "3" and 2.5 stays "2.5", where the to_string fallback would give "3.000000".
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, batteries);
    std::string number = ec == std::errc() ? std::string(buf, end) : std::to_string(batteries);
    return number + " / 5";
}

void Grim_SimpleInventory::onStart() {
    Engine& e = engine();
    InventoryObject = Ref<GameObject>(e.findIncludingInactive(names::kInventory));
    q_keys = textOn(e, names::kTextKey);
    q_batteries = textOn(e, names::kTextBattery);
    icon_flashlight = Ref<GameObject>(e.findIncludingInactive(names::kIconFlashlight));
    icon_battery = Ref<GameObject>(e.findIncludingInactive(names::kIconBattery));
    icon_digitalcamera = Ref<GameObject>(e.findIncludingInactive(names::kIconDigitalCamera));
    icon_key = Ref<GameObject>(e.findIncludingInactive(names::kIconKey));
    Player = Ref<GameObject>(e.find(names::kPlayer));
    if (GameObject* canvas = e.find(names::kCanvas))
        PauseScript = Ref<Grim_PauseManager>(canvas->getComponent<Grim_PauseManager>());
}

// Stopping the sequences matters in auto-close mode: a CloseInventory() still waiting would
// otherwise resume later and close a panel that had been reopened in the meantime.
void Grim_SimpleInventory::close() {
    fadeOut = true;
    open = false;
    fadeIn = false;
    stopAllSequences();
}

// The flags set before the wait open the panel, and those set after it start the fade-out. Because
// open stays true during the wait, another key press does not start a second timer.
Sequence Grim_SimpleInventory::CloseInventory() {
    fadeOut = false;
    open = true;
    fadeIn = true;
    co_await waitSeconds(CloseWait);
    fadeOut = true;
    open = false;
    fadeIn = false;
}

void Grim_SimpleInventory::onUpdate() {
    const float dt = engine().time().deltaTime;
    if (GameObject* panel = InventoryObject.get())
        if (auto* group = panel->getComponent<CanvasGroup>()) {
            // At 2 per second, an alpha change of 1 takes half a second. The fade flag stays set
            // after the fade has finished.
            if (fadeIn) group->setAlpha(group->alpha() + 2 * dt);
            if (fadeOut) group->setAlpha(group->alpha() - 2 * dt);
        }

    // The camera component is looked up on this script's own object, whereas the flashlight and
    // the keys come from Player.
    auto* camera = gameObject().getComponent<Grim_DigitalCamera>();
    hasDigitalCamera = camera && camera->HasCamera;

    // Without a pause manager the game counts as not paused. These conditions hold back the key
    // alone: a fade in progress and the counters below go on updating.
    const bool paused = PauseScript && PauseScript->GamePaused;
    if (!Grim_RaycastManager::ExaminingObject && !Grim_RaycastManager::ReadingPaper && !paused &&
        engine().input().getKeyUp("I")) {
        if (!AutoClose) {
            if (open) {
                fadeOut = true;
                open = false;
                fadeIn = false;
            } else {
                fadeOut = false;
                open = true;
                fadeIn = true;
            }
        } else if (!open) {
            startSequence("CloseInventory", CloseInventory());
        }
    }

    GameObject* player = Player.get();
    auto* flashlight = player ? player->getComponent<Grim_Flashlight>() : nullptr;
    auto* keys = player ? player->getComponent<Grim_KeyManager>() : nullptr;
    // A missing player or component reads as zero, which leads to the same display as carrying
    // nothing.
    n_Batteries = flashlight ? flashlight->battery_quantity : 0;
    n_Keys = keys ? keys->Keys : 0;

    // The battery count is fractional, so a remainder such as 0.4 still shows the icon and its
    // number, while keys are whole and need at least 1.
    if (n_Batteries > 0) {
        hasBattery = true;
        fade(icon_battery, true);
        if (auto* t = q_batteries.get()) t->text = batteryText(n_Batteries);
    } else {
        hasBattery = false;
        if (auto* t = q_batteries.get()) t->text = "N / A";
        fade(icon_battery, false);
    }

    hasFlashlight = flashlight && flashlight->hasFlashlight;
    fade(icon_flashlight, hasFlashlight);
    fade(icon_digitalcamera, hasDigitalCamera);

    if (n_Keys >= 1) {
        hasKey = true;
        fade(icon_key, true);
        if (auto* t = q_keys.get()) t->text = std::to_string(n_Keys);
    } else {
        hasKey = false;
        fade(icon_key, false);
    }
}

void Grim_SimpleInventory::reflect(ClassBuilder<Grim_SimpleInventory>& c) {
    using S = Grim_SimpleInventory;
    c.field("InventoryObject", &S::InventoryObject)
        .field("open", &S::open)
        .field("fadeIn", &S::fadeIn)
        .field("fadeOut", &S::fadeOut)
        .field("AutoClose", &S::AutoClose)
        .field("CloseWait", &S::CloseWait)
        .field("hasFlashlight", &S::hasFlashlight)
        .field("hasBattery", &S::hasBattery)
        .field("hasDigitalCamera", &S::hasDigitalCamera)
        .field("hasKey", &S::hasKey)
        .field("n_Batteries", &S::n_Batteries)
        .field("n_Keys", &S::n_Keys)
        .field("q_keys", &S::q_keys)
        .field("q_batteries", &S::q_batteries)
        .field("icon_flashlight", &S::icon_flashlight)
        .field("icon_battery", &S::icon_battery)
        .field("icon_digitalcamera", &S::icon_digitalcamera)
        .field("icon_key", &S::icon_key)
        .field("Player", &S::Player)
        .field("PauseScript", &S::PauseScript)
        .op("close", &S::close);
}

}  // namespace hp
