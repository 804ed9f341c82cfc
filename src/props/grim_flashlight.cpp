/*
 * Runs the flashlight from its button, its battery charge and its pickups. Charge is a fraction
 * counted in batteries: onUpdate drains it while the light is on and switches off at zero, and
 * AddBattery tops it up. Changes to isOn are followed by applyLight, which alone touches the light
 * component. Messages go through say and are faded out by onUpdate.
 */
#include "props/grim_flashlight.h"

#include <algorithm>

#include "common/names.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/light.h"
#include "platform/ui/ui_text.h"
#include "player/grim_ui_fade.h"
#include "player/grim_ui_text_manager.h"
#include "props/info_text.h"

namespace hp {

void Grim_Flashlight::onStart() {
    if (!TextManager)
        if (GameObject* p = engine().find(names::kPlayer))
            TextManager = Ref<Grim_UITextManager>(p->getComponent<Grim_UITextManager>());
    if (!flashlight) flashlight = Ref<Light>(gameObject().getComponentInChildren<Light>(true));
    // Brings the light component in line with the starting flags before the first switch.
    applyLight();
}

void Grim_Flashlight::HasFlashlight() {
    hasFlashlight = true;
    if (auto* t = TextManager.get()) say(t->f_Pickup);
}

void Grim_Flashlight::AddBattery() {
    // The flag is static, hence shared by all flashlights, and is worked out again here because
    // the charge may have changed since the last frame.
    five_battery = battery_quantity >= kMaxBatteries;
    if (five_battery) {
        if (auto* t = TextManager.get()) say(t->b_NegativePickup);
        return;
    }
    // A partly used battery still leaves room: at 4.5 the pickup gives 5, not 5.5, and the surplus
    // half is lost.
    battery_quantity = std::min(kMaxBatteries, battery_quantity + 1);
    if (auto* t = TextManager.get()) say(t->b_Pickup);
}

void Grim_Flashlight::Switch() {
    if (!hasFlashlight) {
        if (auto* t = TextManager.get()) say(t->f_NegativeUse);
        return;
    }
    // Only switching on needs charge; a lit flashlight can always be switched off.
    if (!isOn && battery_quantity <= 0) {
        if (auto* t = TextManager.get()) say(t->b_NegativeUse);
        return;
    }
    isOn = !isOn;
    applyLight();
}

void Grim_Flashlight::onUpdate() {
    if (!switchButton.empty() && engine().input().getButtonDown(switchButton)) Switch();
    if (isOn) {
        // With batteryLife at 120, one second of light costs 1/120 of a battery. The 0.001 floor
        // avoids dividing by zero, and the outer max keeps the charge from going negative.
        battery_quantity =
            std::max(0.0f, battery_quantity - engine().time().deltaTime / std::max(batteryLife, 0.001f));
        if (battery_quantity <= 0) {
            isOn = false;
            applyLight();
        }
    }
    // Refreshed after the drain, so a full flashlight accepts a battery again once it has burned a
    // little.
    five_battery = battery_quantity >= kMaxBatteries;
    if (textTimer_ > 0) {
        textTimer_ -= engine().time().deltaTime;
        if (textTimer_ <= 0) hideInfoText(infoText.get());
    }
}

void Grim_Flashlight::say(const std::string& text) {
    showInfoText(infoText.get(), text);
    textTimer_ = 2;
}

void Grim_Flashlight::applyLight() {
    if (auto* l = flashlight.get()) l->setEnabled(isOn && hasFlashlight);
}

void Grim_Flashlight::reflect(ClassBuilder<Grim_Flashlight>& c) {
    c.field("battery_quantity", &Grim_Flashlight::battery_quantity)
        .field("hasFlashlight", &Grim_Flashlight::hasFlashlight)
        .field("isOn", &Grim_Flashlight::isOn)
        .field("batteryLife", &Grim_Flashlight::batteryLife)
        .field("flashlight", &Grim_Flashlight::flashlight)
        .field("infoText", &Grim_Flashlight::infoText)
        .field("TextManager", &Grim_Flashlight::TextManager)
        .field("switchButton", &Grim_Flashlight::switchButton)
        .op("HasFlashlight", &Grim_Flashlight::HasFlashlight)
        .op("AddBattery", &Grim_Flashlight::AddBattery)
        .op("Switch", &Grim_Flashlight::Switch);
}

}  // namespace hp
