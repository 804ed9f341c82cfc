// A lamp the player switches with the interact button: its lights and the glow of its shade follow
// `isOn`, and a switch click plays on its audio source.
#pragma once

#include <string>

#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class Grim_SwitchableLamp : public Script {
  public:
    bool isOn = false;
    std::string switchSound;  // resource path, "" for none
    Color onEmission{0.9f, 0.8f, 0.5f, 1};

    void SwitchOn();
    void SwitchOff();

    void onStart() override;

    static void reflect(ClassBuilder<Grim_SwitchableLamp>& c);

  private:
    void apply();
};

}  // namespace hp
