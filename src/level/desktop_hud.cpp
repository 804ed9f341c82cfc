/*
 * Fits pointer, touch controls and key hint to the last used input device, once a frame.
 * wantsPointerLock decides from device, time scale, player views and open panels; onUpdate applies
 * the answer, then lets the close-up controls put away or restore their objects, and only then
 * fades the remaining touch objects. The hint comes last and asks the same question again.
 */
#include "level/desktop_hud.h"

#include "common/player_settings.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/host/services_system.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/touch_pad.h"
#include "platform/ui/ui_text.h"
#include "player/grim_raycast_manager.h"

namespace hp {

std::string keyHintText(const PlayerSettings& settings, const std::string& action, bool pad) {
    const ActionBinding* b = settings.binding(action);
    if (!b) return {};
    // A pad binding is used only if there is one; otherwise the key stands in, then the first
    // fixed key. With none of them the hint is empty.
    std::string key = pad && !b->pad.empty() ? b->pad : b->key;
    if (key.empty() && !b->fixed.empty()) key = b->fixed.front();
    if (key.empty()) return {};
    return key + "  " + b->label;
}

namespace {

bool holdsLookPad(const GameObject& branch) {
    for (const TouchPad* pad : branch.getComponentsInChildren<TouchPad>())
        if (pad->kind == TouchPadKind::Look) return true;
    return false;
}

}  // namespace

bool DesktopHud::wantsPointerLock() const {
    const Input& in = engine().input();
    if (in.lastDevice() == InputDevice::Touch) return false;
    if (engine().time().timeScale <= 0) return false;
    if (Grim_RaycastManager::ExaminingObject || Grim_RaycastManager::ReadingPaper ||
        Grim_RaycastManager::UsingSecurityCam)
        return false;
    for (auto& p : panels)
        if (GameObject* panel = p.get(); panel && panel->activeInHierarchy()) return false;
    return true;
}

void DesktopHud::onUpdate() {
    Input& in = engine().input();
    const bool lock = wantsPointerLock();
    in.setPointerLocked(lock);
    in.setPointerVisible(!lock);

    // Must run before the touch loop. While the view is open, hides() then already covers controls
    // put away this frame; when it closes, the old values come back first and the loop corrects
    // them for the present device.
    closeUp_.update(engine(), Grim_RaycastManager::ExaminingObject, interactButton.get());

    const bool touch = in.lastDevice() == InputDevice::Touch;
    for (auto& t : touchOnly)
        if (GameObject* o = t.get(); o && !closeUp_.hides(*o))
            if (auto* group = o->getComponent<CanvasGroup>()) {
                // Faded out and letting touches through, but still usable: the runner's taps (and a
                // script's click) work whatever the device.
                group->setAlpha(touch ? 1.0f : 0.0f);
                // In the close-up the look pad turns the model; a free mouse turns nothing by itself, so
                // there the pad takes the pointer as well and a desktop player drags the model round.
                group->blocksRaycasts = touch || (closeUp_.stowing() && holdsLookPad(*o));
            }

    if (GameObject* hint = keyHint.get()) {
        const GameObject* button = interactButton.get();
        // The interact button may be faded out by its alpha and still be active, so its active
        // state, not its visibility, tells whether there is something to use.
        const bool show = !touch && button && button->activeInHierarchy() && wantsPointerLock();
        if (hint->activeSelf() != show) hint->setActive(show);
        if (show)
            if (auto* text = hint->getComponent<UiText>()) {
                const auto settings = PlayerSettings::read(services(*this).prefs());
                text->SetText(keyHintText(settings, "Fire1", in.lastDevice() == InputDevice::Gamepad));
            }
    }
}

// onUpdate no longer runs to free the pointer, so it is given back here.
void DesktopHud::onDisable() {
    engine().input().setPointerLocked(false);
    engine().input().setPointerVisible(true);
}

void DesktopHud::reflect(ClassBuilder<DesktopHud>& c) {
    c.field("panels", &DesktopHud::panels)
        .field("touchOnly", &DesktopHud::touchOnly)
        .field("interactButton", &DesktopHud::interactButton)
        .field("keyHint", &DesktopHud::keyHint);
}

}  // namespace hp
