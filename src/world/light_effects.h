// Two light effects for the school's lamps: a smooth pulse between the lamp's own colour and another
// one, and a random flicker that switches between them.
#pragma once

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class Light;

// Colours equal within the engine's tolerance (the squared distance of the four channels).
bool approximatelyEqual(Color a, Color b);

// Blends the light from its own colour to `distortColor` and back, one half-cycle per
// 1 / blinkFrequency seconds.
class lerpedLight : public Script {
  public:
    Color distortColor = Color::white();
    Color baseColor = Color::white();  // the light's own colour, taken at start
    float blinkFrequency = 1;
    float lerper = 0;  // blend position; not clamped, so it may overshoot before it turns
    Ref<Light> myLight;
    int direction = 1;  // 1 towards distortColor, -1 back, 0 holds

    void onStart() override;
    void onUpdate() override;

    static void reflect(ClassBuilder<lerpedLight>& c);
};

// Switches the light between its own colour and `distortColor` at random intervals of
// blinkFrequency / 2 to blinkFrequency seconds.
class distortedLight : public Script {
  public:
    Color distortColor = Color::white();
    Color baseColor = Color::white();  // the light's own colour, taken at start
    float blinkFrequency = 1;
    float blinkIterator = 0;
    Ref<Light> myLight;

    void onStart() override;
    void onUpdate() override;

    static void reflect(ClassBuilder<distortedLight>& c);
};

}  // namespace hp
