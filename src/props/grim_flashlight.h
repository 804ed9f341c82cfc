// The player's flashlight: picked up once, switched on and off while held, and fed with batteries (at
// most five). A lit flashlight burns `batteryLife` seconds per battery; an empty one goes dark.
#pragma once

#include <string>

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class Light;
class Grim_UITextManager;

class Grim_Flashlight : public Script {
  public:
    static constexpr float kMaxBatteries = 5;

    // True while the flashlight holds five batteries: a battery found then stays where it lies.
    inline static bool five_battery = false;

    float battery_quantity = 0;
    bool hasFlashlight = false;
    bool isOn = false;
    float batteryLife = 120;   // seconds of light per battery
    Ref<Light> flashlight;     // the spot light in the player's hand
    Ref<GameObject> infoText;  // a HUD text with a fader for the pickup and refusal messages
    Ref<Grim_UITextManager> TextManager;
    std::string switchButton = "Flashlight";  // virtual button that switches the light

    void HasFlashlight();  // message of the flashlight pickup
    void AddBattery();     // message of a battery pickup
    void Switch();         // on when off, off when on (refused without the flashlight or batteries)

    void onStart() override;
    void onUpdate() override;

    static void reflect(ClassBuilder<Grim_Flashlight>& c);

  private:
    void say(const std::string& text);
    void applyLight();
    float textTimer_ = 0;  // seconds the message stays up
};

}  // namespace hp
