// The player's keys: the count, and the key-pickup text that flashes for two seconds after a pickup.
#pragma once

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class Grim_UITextManager;

class Grim_KeyManager : public Script {
  public:
    bool HasKey = false;      // Keys > 0, every frame
    bool HasKeyText = false;  // the pickup text is to be shown
    int Keys = 0;
    Ref<GameObject> infoText;             // "key_picked": a UI text with a fader
    Ref<Grim_UITextManager> TextManager;  // on "Player"

    void AddKey();
    void RemoveKey();
    Sequence ShowOffKeyText();

    void onStart() override;
    void onUpdate() override;

    static void reflect(ClassBuilder<Grim_KeyManager>& c);
};

}  // namespace hp
