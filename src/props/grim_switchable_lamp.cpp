/*
 * Switches a lamp by storing `isOn` and letting apply push it to the lights and renderers found on
 * the object and its children.
 */
#include "props/grim_switchable_lamp.h"

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"

namespace hp {

void Grim_SwitchableLamp::onStart() {
    // Applies the configured state without a click.
    apply();
}

void Grim_SwitchableLamp::SwitchOn() {
    isOn = true;
    apply();
    // The click needs both an audio source and a sound. It plays even if the lamp was already on,
    // since the old state is not checked.
    if (auto* a = gameObject().getComponent<AudioSource>(); a && !switchSound.empty())
        a->playOneShot(switchSound);
}

void Grim_SwitchableLamp::SwitchOff() {
    isOn = false;
    apply();
    if (auto* a = gameObject().getComponent<AudioSource>(); a && !switchSound.empty())
        a->playOneShot(switchSound);
}

void Grim_SwitchableLamp::apply() {
    for (Light* l : gameObject().getComponentsInChildren<Light>(true)) l->setEnabled(isOn);
    // Reaches every renderer found, not just a shade; off means black emission.
    for (Renderer* r : gameObject().getComponentsInChildren<Renderer>(true))
        r->emission = isOn ? onEmission : Color{0, 0, 0, 1};
}

void Grim_SwitchableLamp::reflect(ClassBuilder<Grim_SwitchableLamp>& c) {
    c.field("isOn", &Grim_SwitchableLamp::isOn)
        .field("switchSound", &Grim_SwitchableLamp::switchSound)
        .field("onEmission", &Grim_SwitchableLamp::onEmission)
        .op("SwitchOn", &Grim_SwitchableLamp::SwitchOn)
        .op("SwitchOff", &Grim_SwitchableLamp::SwitchOff);
}

}  // namespace hp
