// The inventory panel: every frame it mirrors the player's batteries, keys, flashlight and camera into
// icons and counters, and the I key opens and closes it (or opens it for `CloseWait` seconds in
// auto-close mode). It holds still while the player examines an item, reads a note or has paused.
#pragma once

#include <string>

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class UiText;
class Grim_PauseManager;

class Grim_SimpleInventory : public Script {
  public:
    Ref<GameObject> InventoryObject;  // "Inventory", with a canvas group
    bool open = false;
    bool fadeIn = false;
    bool fadeOut = false;
    bool AutoClose = false;
    float CloseWait = 0;
    bool hasFlashlight = false;
    bool hasBattery = false;
    bool hasDigitalCamera = false;
    bool hasKey = false;
    float n_Batteries = 0;
    int n_Keys = 0;
    Ref<UiText> q_keys;
    Ref<UiText> q_batteries;
    Ref<GameObject> icon_flashlight;
    Ref<GameObject> icon_battery;
    Ref<GameObject> icon_digitalcamera;
    Ref<GameObject> icon_key;
    Ref<GameObject> Player;
    Ref<Grim_PauseManager> PauseScript;

    void close();
    Sequence CloseInventory();

    void onStart() override;
    void onUpdate() override;

    static void reflect(ClassBuilder<Grim_SimpleInventory>& c);
};

// "2.5 / 5": a battery count in the shortest form that reads back the same, then the capacity.
std::string batteryText(float batteries);

}  // namespace hp
