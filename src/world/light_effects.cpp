/*
 * Recolours the Light on the script's own object, either by a gradual blend or by an abrupt
 * switch. Both scripts fetch the light once at start and take its colour as the base, replacing
 * whatever baseColor held, so a light added later is not picked up. Their updates do nothing
 * without a light, and they read the colour now on it to tell which end has been reached.
 */
#include "world/light_effects.h"

#include "platform/core/engine.h"
#include "platform/render/light.h"

namespace hp {

// Compares the squared distance, which saves a square root: 1e-10 stands for a distance of
// 0.00001, so one channel off by 0.001 (squared 1e-6) already counts as different.
bool approximatelyEqual(Color a, Color b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

void lerpedLight::onStart() {
    myLight = Ref<Light>(gameObject().getComponent<Light>());
    if (Light* light = myLight.get()) baseColor = light->color;
}

void lerpedLight::onUpdate() {
    Light* light = myLight.get();
    if (!light) return;
    const float dt = engine().time().deltaTime;
    if (direction >= 1) lerper += blinkFrequency * dt;
    if (direction <= -1) lerper -= blinkFrequency * dt;
    // The clamp makes the colour land on an end exactly: with lerper at 1.03 the blend is 1, the
    // first test below matches and direction turns to -1.
    light->color = lerp(baseColor, distortColor, clamp01(lerper));
    if (approximatelyEqual(light->color, distortColor)) direction = -1;
    if (approximatelyEqual(light->color, baseColor)) direction = 1;
}

void lerpedLight::reflect(ClassBuilder<lerpedLight>& c) {
    c.field("distortColor", &lerpedLight::distortColor)
        .field("baseColor", &lerpedLight::baseColor)
        .field("blinkFrequency", &lerpedLight::blinkFrequency)
        .field("lerper", &lerpedLight::lerper)
        .field("myLight", &lerpedLight::myLight)
        .field("direction", &lerpedLight::direction);
}

void distortedLight::onStart() {
    myLight = Ref<Light>(gameObject().getComponent<Light>());
    if (Light* light = myLight.get()) baseColor = light->color;
}

void distortedLight::onUpdate() {
    Light* light = myLight.get();
    if (!light) return;
    blinkIterator += engine().time().deltaTime;
    if (blinkIterator < blinkFrequency) return;
    // Restarts the timer part of the way in: with blinkFrequency 1 and a draw of 0.6 it starts at
    // 0.3, so the next switch comes about 0.7 seconds later.
    blinkIterator = engine().random().range(0.0f, blinkFrequency) * 0.5f;
    light->color = approximatelyEqual(light->color, distortColor) ? baseColor : distortColor;
}

void distortedLight::reflect(ClassBuilder<distortedLight>& c) {
    c.field("distortColor", &distortedLight::distortColor)
        .field("baseColor", &distortedLight::baseColor)
        .field("blinkFrequency", &distortedLight::blinkFrequency)
        .field("blinkIterator", &distortedLight::blinkIterator)
        .field("myLight", &distortedLight::myLight);
}

}  // namespace hp
